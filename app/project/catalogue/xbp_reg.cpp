/*
 * Keeps a registry key as a root handle plus a sub-key path and opens it afresh for every read,
 * write, deletion or listing. Init splits a path into those two parts and probes the key; the
 * moving methods build a full path with KeyName and run Init again. Opening also refreshes the
 * counts and longest lengths that bound the listings and size the buffers, so enumeration has to
 * follow an open. All steps share nCallSuccess, and the closing call overwrites it, so results are
 * taken out before the close.
 */
#include "app/project/catalogue/xbp_reg.h"

#include <algorithm>
#include <cmath>

#include "platform/sys/key_store.h"
#include "platform/value/text.h"
#include "platform/value/var_bin.h"

namespace zy {

namespace {

// No handle here may be 0, because Init reads a zero nHKey as "no root matched".
struct Root {
    std::string_view name;
    std::uint32_t handle;
};
// Tried in this order; a path begins with a root when its first characters are the root's name.
constexpr Root kRoots[] = {
    {"HKEY_LOCAL_MACHINE", xpp::HKEY_LOCAL_MACHINE},
    {"HKEY_CLASSES_ROOT", xpp::HKEY_CLASSES_ROOT},
    {"HKEY_USERS", xpp::HKEY_USERS},
    {"HKEY_CURRENT_USER", xpp::HKEY_CURRENT_USER},
};

// The handle that stands for the loaded registry library.
constexpr int kRegistryLibrary = 1;

// A setting counts by its beginning: "Abc" is "A".
bool settingIs(const std::string& setting, char letter) {
    return !setting.empty() && setting.front() == letter;
}

// Bytes combine lowest first: 01 02 00 00 gives 1 + 2 * 256 = 513, and FF FF FF FF gives -1.
// Missing bytes count as zero, so an empty buffer gives 0. The cast to unsigned char keeps bytes
// from 80 up from spreading their sign into the higher bits.
std::int32_t int32At(const std::string& buffer) {
    std::uint32_t u = 0;
    for (std::size_t i = 0; i < 4 && i < buffer.size(); ++i)
        u |= std::uint32_t(static_cast<unsigned char>(buffer[i])) << (8 * i);
    return static_cast<std::int32_t>(u);
}

// The signed 32-bit little-endian form of a number (whole part, wrapped as a 32-bit register holds it).
std::optional<std::string> dwordOf(double v) {
    // Infinity and NaN have no whole part to wrap; the empty result makes SetValue refuse them.
    if (!std::isfinite(v)) return std::nullopt;
    // The reduction comes before the cast because casting a double outside the 32-bit range is
    // undefined. fmod keeps the sign, so -1 stays -1 and the next line makes it 4294967295, which
    // int32At reads back as -1; 4294967297 becomes 1.
    double whole = std::fmod(std::trunc(v), 4294967296.0);
    if (whole < 0) whole += 4294967296.0;
    const auto u = static_cast<std::uint32_t>(whole);
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return out;
}

// Names differing only in letter case compare as equal, so the stable sorts leave them in the
// order they were enumerated.
bool upperLess(const std::string& a, const std::string& b) {
    return xpp::upper(a) < xpp::upper(b);
}

}  // namespace

XbpReg::XbpReg(std::string_view cRegKey, bool lCreate, bool lReInit) {
    Init(cRegKey, lCreate, lReInit);
}

// An empty path returns before the root and sub-key path are touched, with the status false and
// the key figures cleared.
XbpReg& XbpReg::Init(std::string_view cRegKey, bool lCreate, bool lReInit) {
    lStatus = false;
    nDllHandle = 0;
    cClass.clear();
    cLastWriteTime.clear();
    nClass = nSubKeys = nMaxSubKeyLen = nMaxClassLen = nValues = nMaxValueNameLen = nMaxValueLen = 0;
    nSecurityDescriptor = 0;
    nLastWriteTime = 0;
    if (!lReInit) {
        cReadBinaryTypeAs = "A";
        cSaveStringTypeAs = "C";
    }
    if (cRegKey.empty()) return *this;
    // KeyName puts a backslash in front, so dropping one here lets its result be passed straight
    // back to Init.
    if (cRegKey.front() == '\\') cRegKey.remove_prefix(1);
    nHKey = 0;
    for (const Root& r : kRoots) {
        if (cRegKey.substr(0, r.name.size()) == r.name) {
            nHKey = r.handle;
            break;
        }
    }
    if (nHKey == 0) return *this;
    // The sub-key path is all that follows the first backslash: "HKEY_USERS\A\B" gives "A\B", and
    // "HKEY_USERS" alone gives an empty path, the root itself.
    const std::size_t slash = cRegKey.find('\\');
    cKey = slash == std::string_view::npos ? std::string() : std::string(cRegKey.substr(slash + 1));
    if (RegOpenKeyEx(cKey) == 0) {
        lStatus = true;
    } else if (lCreate && RegCreateKeyEx(cKey) == 0) {
        lStatus = true;
    }
    // The close overwrites nCallSuccess, so the outcome must already be in lStatus here.
    RegCloseKey();
    return *this;
}

// Retries the open-or-create step of Init on the root and path already held, without resetting
// anything else.
XbpReg& XbpReg::Create() {
    if (!lStatus && nHKey != 0) {
        if (RegOpenKeyEx(cKey) == 0) {
            lStatus = true;
        } else if (RegCreateKeyEx(cKey) == 0) {
            lStatus = true;
        }
        RegCloseKey();
    }
    return *this;
}

bool XbpReg::NewKey(std::string_view cSubKey, bool lKeepOld) {
    // The full path is saved first because Init replaces both the root and the sub-key path, and
    // it is the only way back.
    const std::string oldPath = KeyName();
    if (cSubKey.empty()) return false;
    // Init tries to open before it creates, so a sub key that already exists also counts as
    // success. The last argument keeps the two type settings through the move.
    Init(oldPath + "\\" + std::string(cSubKey), true, true);
    if (!lStatus) {
        Init(oldPath, false, true);
        return false;
    }
    if (lKeepOld) Init(oldPath, false, true);
    return true;
}

bool XbpReg::MoveDown(std::string_view cSubkey) {
    const std::string oldPath = KeyName();
    if (cSubkey.empty()) return false;
    // Works as NewKey does but with creation off, so a missing sub key makes Init fail and the old
    // path is restored.
    Init(oldPath + "\\" + std::string(cSubkey), false, true);
    if (!lStatus) {
        Init(oldPath, false, true);
        return false;
    }
    return true;
}

bool XbpReg::MoveUp() {
    const std::string name = KeyName();
    // The position counts from 1: in "\HKEY_USERS\A" the last backslash is at 12, and the first 11
    // characters are "\HKEY_USERS". A root's only backslash is at 1, which leaves nothing above
    // it.
    const std::size_t pos = xpp::rat("\\", name);
    if (pos <= 1) return false;
    Init(name.substr(0, pos - 1), false, true);
    return lStatus;
}

bool XbpReg::DelKey(std::string_view cSubKey) {
    bool result = false;
    nCallSuccess = 1;
    loadLibrary();
    if (RegOpenKeyEx(cKey) == 0) {
        nCallSuccess = xpp::regDeleteKey(nKeyHandle, cSubKey);
        // Taken before RegCloseKey replaces the code with its own. When the open fails, the
        // deletion is not tried and the result stays false.
        result = nCallSuccess == 0;
    }
    RegCloseKey();
    return result;
}

bool XbpReg::DelValue(std::string_view cName) {
    bool result = false;
    nCallSuccess = 1;
    loadLibrary();
    if (RegOpenKeyEx(cKey) == 0) {
        nCallSuccess = xpp::regDeleteValue(nKeyHandle, cName);
        // As in DelKey, the outcome is kept before the close; here the name is a value of the
        // object's own key.
        result = nCallSuccess == 0;
    }
    RegCloseKey();
    return result;
}

xpp::Value XbpReg::GetValue(std::string_view cName) {
    // The buffer is sized from the key information held before this operation opens the key.
    std::string buffer(nMaxValueLen, ' ');
    // Passes the buffer's capacity in; readData afterwards takes the same variable as the length
    // of the data.
    std::uint32_t size = nMaxValueLen;
    nCallSuccess = 1;
    loadLibrary();
    // Cleared first so that a failed read answers NIL and not the value of an earlier one.
    xValue = xpp::Value();
    if (RegOpenKeyEx(cKey) == 0) {
        std::uint32_t type = 0;
        nCallSuccess = xpp::regQueryValueEx(nKeyHandle, cName, type, buffer, size);
        if (nCallSuccess == 0) xValue = readData(type, buffer, size);
    }
    RegCloseKey();
    return xValue;
}

long XbpReg::SetValue(std::string_view cName, const xpp::Value& v) {
    std::uint32_t type = 0;
    // Stays empty when no branch finds a form for the value, which is how the refusal below is
    // recognised before any key is opened.
    std::optional<std::string> data;
    if (v.isString()) {
        if (settingIs(cSaveStringTypeAs, 'C')) {
            type = xpp::REG_SZ;
            // The closing zero byte is stored as part of a REG_SZ, and readData takes one byte off
            // again: "ab" is written as 3 bytes and read back as 2.
            data = v.str() + std::string(1, '\0');
        } else if (settingIs(cSaveStringTypeAs, 'B')) {
            type = xpp::REG_BINARY;
            data = v.str();
        }
    } else if (v.isNumber()) {
        type = xpp::REG_DWORD;
        data = dwordOf(v.num());
    } else if (v.isArray()) {
        type = xpp::REG_BINARY;
        data = xpp::var2Bin(v);
    }
    if (!data) {
        // No registry type for it: nothing is written.
        nCallSuccess = xpp::ERROR_INVALID_PARAMETER;
        return nCallSuccess;
    }
    nCallSuccess = 1;
    loadLibrary();
    if (RegOpenKeyEx(cKey) == 0) nCallSuccess = xpp::regSetValueEx(nKeyHandle, cName, type, *data);
    const long result = nCallSuccess;
    RegCloseKey();
    return result;
}

std::vector<std::string> XbpReg::KeyList() {
    std::vector<std::string> result;
    nCallSuccess = 1;
    loadLibrary();
    if (RegOpenKeyEx(cKey) == 0) {
        // The counter is signed and wider than nSubKeys because an unsigned one could not fall
        // below 0 and end the loop. With nSubKeys 3 the indexes 3, 2, 1 and 0 are tried; one that
        // yields no key returns an empty name and is skipped.
        for (std::int64_t i = nSubKeys; i >= 0; --i) {
            std::string name = RegEnumKeyEx(std::uint32_t(i));
            if (!name.empty()) result.push_back(std::move(name));
        }
    }
    RegCloseKey();
    std::stable_sort(result.begin(), result.end(), upperLess);
    return result;
}

std::vector<std::pair<std::string, xpp::Value>> XbpReg::ValueList(bool lWithValues) {
    std::vector<std::pair<std::string, xpp::Value>> result;
    nCallSuccess = 1;
    loadLibrary();
    if (RegOpenKeyEx(cKey) == 0) {
        // A failed index shows as an empty optional, not as an empty name, because the key's
        // default value has an empty name and must be listed.
        for (std::int64_t i = nValues; i >= 0; --i)
            if (auto pair = RegEnumValue(std::uint32_t(i), lWithValues)) result.push_back(std::move(*pair));
    }
    RegCloseKey();
    std::stable_sort(result.begin(), result.end(),
                     [](const auto& a, const auto& b) { return upperLess(a.first, b.first); });
    return result;
}

// Runs two full open and close cycles. The answer comes from the store, so it shows what the
// conversion in SetValue kept.
xpp::Value XbpReg::Standard(const xpp::Value& v) {
    SetValue("", v);
    return GetValue("");
}

// The text is kept unchecked and only its first letter counts: "Native" acts as "N", and a letter
// readData does not know makes binary values read as NIL.
void XbpReg::ReadBinType(const xpp::Value& v) {
    if (v.isString()) cReadBinaryTypeAs = v.str();
}

void XbpReg::SaveStringType(const xpp::Value& v) {
    if (v.isString()) cSaveStringTypeAs = v.str();
}

std::string XbpReg::KeyName() const {
    std::string name = "\\";
    for (const Root& r : kRoots)
        if (r.handle == nHKey) name += r.name;
    if (!cKey.empty()) name += "\\" + cKey;
    return name;
}

long XbpReg::RegOpenKeyEx(std::string_view cSubKey) {
    // Preset to a failure code, so an object without a root reports failure without calling the
    // store.
    nCallSuccess = 1;
    loadLibrary();
    if (nHKey != 0) {
        xpp::RegKey handle = 0;
        nCallSuccess = xpp::regOpenKeyEx(nHKey, cSubKey, handle);
        if (nCallSuccess == 0) {
            nKeyHandle = handle;
            // Needs nKeyHandle set just above. It also replaces nCallSuccess, so a failed query
            // makes the open count as failed while the handle is held; callers therefore close in
            // either case.
            RegQueryInfoKey();
        }
    }
    return nCallSuccess;
}

long XbpReg::RegCreateKeyEx(std::string_view cSubKey) {
    nCallSuccess = 1;
    loadLibrary();
    xpp::RegKey handle = 0;
    nCallSuccess = xpp::regCreateKeyEx(nHKey, cSubKey, handle);
    if (nCallSuccess == 0) {
        nKeyHandle = handle;
        RegQueryInfoKey();
        // Unlike RegOpenKeyEx, this leaves no key open, and the code returned after a creation is
        // that of this close.
        RegCloseKey();
    }
    return nCallSuccess;
}

long XbpReg::RegQueryInfoKey() {
    nCallSuccess = 1;
    loadLibrary();
    xpp::RegKeyInfo info;
    nCallSuccess = xpp::regQueryInfoKey(nKeyHandle, info);
    if (nCallSuccess == 0) {
        cClass = info.className;
        nClass = std::uint32_t(info.className.size());
        nSubKeys = info.subKeys;
        nMaxSubKeyLen = info.maxSubKeyLen;
        nMaxClassLen = info.maxClassLen;
        nValues = info.values;
        nMaxValueNameLen = info.maxValueNameLen;
        nMaxValueLen = info.maxValueLen;
        nSecurityDescriptor = info.securityDescriptor;
        // Holds the same time as nLastWriteTime, as eight bytes with the lowest first. When the
        // query fails, all these figures keep their former values.
        cLastWriteTime.assign(8, '\0');
        for (int i = 0; i < 8; ++i)
            cLastWriteTime[i] = static_cast<char>((info.lastWriteTime >> (8 * i)) & 0xFF);
        nLastWriteTime = info.lastWriteTime;
    }
    return nCallSuccess;
}

long XbpReg::RegCloseKey() {
    loadLibrary();
    nCallSuccess = xpp::regCloseKey(nKeyHandle);
    // The handle is forgotten only when the close succeeded.
    if (nCallSuccess == 0) nKeyHandle = 0;
    if (nDllHandle != 0) nDllHandle = 0;  // the library is released
    return nCallSuccess;
}

std::string XbpReg::RegEnumKeyEx(std::uint32_t nIndex) {
    // The longest name length leaves out the closing zero, hence the extra byte.
    std::string buffer(nMaxSubKeyLen + 1, ' ');
    std::uint32_t size = nMaxSubKeyLen + 1;
    std::uint64_t time = 0;
    loadLibrary();
    nCallSuccess = xpp::regEnumKeyEx(nKeyHandle, nIndex, buffer, size, time);
    if (nCallSuccess != 0) return {};
    // The time fields now describe the enumerated sub key; the next open sets them back to the
    // key's own time.
    cLastWriteTime.assign(8, '\0');
    for (int i = 0; i < 8; ++i) cLastWriteTime[i] = static_cast<char>((time >> (8 * i)) & 0xFF);
    nLastWriteTime = time;
    return xpp::rtrim(std::string_view(buffer).substr(0, size));
}

std::optional<std::pair<std::string, xpp::Value>> XbpReg::RegEnumValue(std::uint32_t nIndex,
                                                                       bool lWithValue) {
    std::string name(nMaxValueNameLen + 1, ' ');
    std::uint32_t nameSize = nMaxValueNameLen + 1;
    std::string data(nMaxValueLen + 1, ' ');
    std::uint32_t dataSize = nMaxValueLen + 1;
    std::uint32_t type = 0;
    loadLibrary();
    // Without lWithValue nothing is decoded, and the pair carries this NIL.
    xValue = xpp::Value();
    nCallSuccess = xpp::regEnumValue(nKeyHandle, nIndex, name, nameSize, type, data, dataSize);
    if (nCallSuccess != 0) return std::nullopt;
    if (lWithValue) xValue = readData(type, data, dataSize);
    return std::pair{xpp::rtrim(std::string_view(name).substr(0, nameSize)), xValue};
}

void XbpReg::loadLibrary() {
    if (nDllHandle == 0) nDllHandle = kRegistryLibrary;
}

xpp::Value XbpReg::readData(std::uint32_t type, const std::string& buffer, std::uint32_t size) const {
    switch (type) {
        case xpp::REG_SZ:
            // The size is unsigned, so taking 1 from 0 would wrap to a huge length and return the
            // whole buffer; an empty value gives an empty text instead.
            return xpp::Value(buffer.substr(0, size > 0 ? size - 1 : 0));
        case xpp::REG_DWORD:
            return xpp::Value(int32At(buffer));
        case xpp::REG_BINARY:
            if (settingIs(cReadBinaryTypeAs, 'A'))
                return xpp::bin2Var(std::string_view(buffer).substr(0, size));
            if (settingIs(cReadBinaryTypeAs, 'C')) return xpp::Value(buffer);
            if (settingIs(cReadBinaryTypeAs, 'N')) return xpp::Value(int32At(buffer));
            return {};
        default:
            return {};
    }
}

}  // namespace zy
