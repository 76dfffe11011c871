// The key store: the registry substitute. The registry functions the system calls, with the Windows result
// codes, over the store file of key_store_file.h. All four roots live in the one per-user store.
//
// A key handle names a key by its root and path; every call reads the store again, so a handle sees what
// other handles and other programs wrote. Handles are program-wide (any thread may use and close them).
// Key and value names compare letter-case-blind and keep the spelling of their creation; a key path is names
// separated by "\" (one "\" at its end is ignored; an empty name elsewhere is refused with
// ERROR_BAD_PATHNAME).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace xpp {

using RegKey = std::uint32_t;

// The root handles.
inline constexpr RegKey HKEY_CLASSES_ROOT = 0x80000000;
inline constexpr RegKey HKEY_CURRENT_USER = 0x80000001;
inline constexpr RegKey HKEY_LOCAL_MACHINE = 0x80000002;
inline constexpr RegKey HKEY_USERS = 0x80000003;

// Value types the system writes and reads (any other number is kept as given).
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;

// Result codes.
inline constexpr long ERROR_SUCCESS = 0;
inline constexpr long ERROR_FILE_NOT_FOUND = 2;      // no such key or value
inline constexpr long ERROR_ACCESS_DENIED = 5;       // a key with sub keys to delete, a store not writable
inline constexpr long ERROR_INVALID_HANDLE = 6;      // no such handle (0, closed, never given)
inline constexpr long ERROR_LOCK_VIOLATION = 33;     // another program held the store's lock too long
inline constexpr long ERROR_INVALID_PARAMETER = 87;  // an empty key name to delete, a path too deep
inline constexpr long ERROR_BAD_PATHNAME = 161;      // an empty name inside a key path
inline constexpr long ERROR_MORE_DATA = 234;         // a name or the data longer than the buffer
inline constexpr long ERROR_NO_MORE_ITEMS = 259;     // an index past the last sub key or value
inline constexpr long ERROR_BADDB = 1009;            // the store file is no store written here
inline constexpr long ERROR_KEY_DELETED = 1018;      // the handle's key was deleted since it was opened
// Other failures of the store file answer the Windows number of the system error (os_error.h).

// What RegQueryInfoKey tells of a key. Lengths of names count characters without the terminating zero; the
// longest data counts bytes as written (a REG_SZ value with its zero byte).
struct RegKeyInfo {
    std::string className;  // always empty here
    std::uint32_t subKeys = 0;
    std::uint32_t maxSubKeyLen = 0;
    std::uint32_t maxClassLen = 0;
    std::uint32_t values = 0;
    std::uint32_t maxValueNameLen = 0;
    std::uint32_t maxValueLen = 0;
    std::uint32_t securityDescriptor = 0;
    std::uint64_t lastWriteTime = 0;  // file time: 100 ns units since 1601-01-01 UTC
};

// Opens `subKey` below `key` ("" opens the key itself again) and gives a new handle in `result`.
long regOpenKeyEx(RegKey key, std::string_view subKey, RegKey& result);
// As regOpenKeyEx, creating every missing key of the path first.
long regCreateKeyEx(RegKey key, std::string_view subKey, RegKey& result);
// Closes a handle that regOpenKeyEx or regCreateKeyEx gave (a root handle closes as a no-op).
long regCloseKey(RegKey key);
long regQueryInfoKey(RegKey key, RegKeyInfo& info);

// The buffers: a name or data is written at the start of the buffer (grown to the size given when shorter);
// `size` gives the room and comes back as what was written. A name buffer's room counts its terminating
// zero, which is written after the name; the size that comes back does not count it. When the room is too
// small the answer is ERROR_MORE_DATA and, for data, `size` gives the room needed.
long regEnumKeyEx(RegKey key, std::uint32_t index, std::string& name, std::uint32_t& nameSize,
                  std::uint64_t& lastWriteTime);
long regEnumValue(RegKey key, std::uint32_t index, std::string& name, std::uint32_t& nameSize,
                  std::uint32_t& type, std::string& data, std::uint32_t& dataSize);
long regQueryValueEx(RegKey key, std::string_view name, std::uint32_t& type, std::string& data,
                     std::uint32_t& dataSize);
// Writes the value (all of `data`), replacing one of the same name.
long regSetValueEx(RegKey key, std::string_view name, std::uint32_t type, std::string_view data);
long regDeleteValue(RegKey key, std::string_view name);
// Deletes the key `subKey` below `key`; refused (ERROR_ACCESS_DENIED) while it has sub keys.
long regDeleteKey(RegKey key, std::string_view subKey);

}  // namespace xpp
