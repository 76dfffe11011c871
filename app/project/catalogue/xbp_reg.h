// XbpReg: one key of the registry (here the key store, platform/sys/key_store.h), named by a path such as
// "HKEY_LOCAL_MACHINE\SOFTWARE\VEKSIDE" whose first component names the root. Through it the caller reads,
// writes and deletes the key's values, lists its sub keys and values, creates and deletes sub keys and moves
// to the parent key or into a sub key. No key stays open between operations: each opens the key again from
// the root, does its work and closes it. Nothing raises or shows a message: results and `Status()` tell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/value/value.h"

namespace zy {

class XbpReg {
  public:
    // XbpReg():New(cRegKey, lCreate, lReInit): runs Init with the same arguments; the object exists also
    // when the key cannot be opened (Status() tells).
    explicit XbpReg(std::string_view cRegKey = "", bool lCreate = false, bool lReInit = false);

    // Points the object at the key of `cRegKey` (one leading "\" dropped; the root by the path's beginning:
    // "HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT", "HKEY_USERS", "HKEY_CURRENT_USER"), opens it and, with
    // lCreate, creates it when it cannot be opened; Status() then says whether either worked. lReInit keeps
    // the two type settings, else they become "A" and "C".
    XbpReg& Init(std::string_view cRegKey = "", bool lCreate = false, bool lReInit = false);
    // When Status() is false and the object has a root: opens the key, or creates it.
    XbpReg& Create();
    // Creates the sub key `cSubKey` (nested paths allowed) of the current key; with lKeepOld false the
    // object moves into it. False for an empty name or a key that can be neither opened nor created (the
    // object stays at the old key).
    bool NewKey(std::string_view cSubKey = "", bool lKeepOld = true);
    // Deletes the sub key `cSubKey` (refused while it has sub keys); true when deleted.
    bool DelKey(std::string_view cSubKey);
    // The named value ("" the default value): REG_SZ a text, REG_DWORD a number, REG_BINARY by ReadBinType
    // ("A" the value stored by var2Bin, "C" the whole read buffer as a text, "N" its first 4 bytes as a
    // number); NIL when the key or value is missing, the value is longer than the longest value the key held
    // when it was last opened, or of another type.
    xpp::Value GetValue(std::string_view cName);
    // Writes the named value: a text as REG_SZ (SaveStringType "C") or REG_BINARY ("B"), a number as
    // REG_DWORD, an array as REG_BINARY in var2Bin's form. 0 when written, else the code of the failing open
    // or write; 87 with nothing written for any other value, a text under another string setting, or an
    // array var2Bin cannot keep.
    long SetValue(std::string_view cName, const xpp::Value& xValue);
    // Deletes the named value; true when deleted.
    bool DelValue(std::string_view cName);
    // The sub keys' names, sorted by their upper-case forms; empty when the key cannot be opened.
    std::vector<std::string> KeyList();
    // Moves to the parent key (also when it cannot be opened); false at a root, changing nothing.
    bool MoveUp();
    // Moves into the existing sub key `cSubkey`; false, staying, when it cannot be opened or is empty.
    bool MoveDown(std::string_view cSubkey = "");
    // The key's values as {name, value} (value NIL without lWithValues), sorted by the upper-case names.
    std::vector<std::pair<std::string, xpp::Value>> ValueList(bool lWithValues = true);

    // Properties.
    xpp::Value Standard() { return GetValue(""); }
    // Writes the default value and answers it as read back.
    xpp::Value Standard(const xpp::Value& v);
    const std::string& ReadBinType() const { return cReadBinaryTypeAs; }
    // A text replaces the setting; a value of another kind is ignored.
    void ReadBinType(const xpp::Value& v);
    const std::string& SaveStringType() const { return cSaveStringTypeAs; }
    void SaveStringType(const xpp::Value& v);
    bool Status() const { return lStatus; }
    // "\" + the root's name (nothing without a root) + "\" + the sub-key path when there is one.
    std::string KeyName() const;

  private:
    // The key-store calls, each setting nCallSuccess.
    long RegOpenKeyEx(std::string_view cSubKey);
    long RegCreateKeyEx(std::string_view cSubKey);
    long RegQueryInfoKey();
    long RegCloseKey();
    std::string RegEnumKeyEx(std::uint32_t nIndex);
    std::optional<std::pair<std::string, xpp::Value>> RegEnumValue(std::uint32_t nIndex,
                                                                   bool lWithValue = true);

    // "Loads the registry library": the store needs none, but the handle keeps its meaning (non-zero from
    // an operation's load step to its close step).
    void loadLibrary();
    // A value read as `type` from the read buffer (`size` bytes of data at its start).
    xpp::Value readData(std::uint32_t type, const std::string& buffer, std::uint32_t size) const;

    std::uint32_t nHKey = 0;
    std::string cKey;
    std::uint32_t nKeyHandle = 0;
    bool lStatus = false;
    long nCallSuccess = 0;
    int nDllHandle = 0;
    xpp::Value xValue;
    std::string cClass;
    std::uint32_t nClass = 0;
    std::uint32_t nSubKeys = 0;
    std::uint32_t nMaxSubKeyLen = 0;
    std::uint32_t nMaxClassLen = 0;
    std::uint32_t nValues = 0;
    std::uint32_t nMaxValueNameLen = 0;
    std::uint32_t nMaxValueLen = 0;
    std::uint32_t nSecurityDescriptor = 0;
    std::string cLastWriteTime;
    std::uint64_t nLastWriteTime = 0;
    std::string cReadBinaryTypeAs = "A";
    std::string cSaveStringTypeAs = "C";
};

}  // namespace zy
