/*
 * Answers the registry calls from a stored tree of keys. Open handles sit in one map shared by all
 * threads under a mutex, and each holds a root and a path of names, not a pointer into a tree. A
 * query or change turns its handle into such a location, loads the store and walks the names down
 * to the key. Queries work on a private tree that is dropped afterwards, while changes run inside
 * updateKeyStore, which holds the store's lock from the read to the write. A handle can therefore
 * outlive its key.
 */
#include "platform/sys/key_store.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/sys/key_store_file.h"
#include "platform/sys/key_tree.h"
#include "platform/sys/lasting.h"

namespace xpp {

namespace {

// Where a handle points: a root (0..3) and the names of the keys below it, as the store spells them.
struct Location {
    std::size_t root = 0;
    std::vector<std::string> path;
};

// Program-wide: the open handles, as Windows keeps them for the process.
std::mutex gHandlesMutex;
Lasting<std::map<RegKey, Location>> gHandles;
// Numbers start above 0 and wrap before reaching 0x80000000, so a handle given out is never 0 and
// never taken for a root.
RegKey gNextHandle = 0x1000;

bool isRoot(RegKey key) {
    return key >= HKEY_CLASSES_ROOT && key <= HKEY_USERS;
}

// Gives a copy of the location, so the mutex is free again before any file work starts and another
// thread may close the handle meanwhile.
std::optional<Location> locate(RegKey key) {
    if (isRoot(key)) return Location{key - HKEY_CLASSES_ROOT, {}};
    std::lock_guard lock(gHandlesMutex);
    auto it = gHandles->find(key);
    if (it == gHandles->end()) return std::nullopt;
    return it->second;
}

RegKey addHandle(Location loc) {
    std::lock_guard lock(gHandlesMutex);
    const RegKey h = gNextHandle;
    gNextHandle += 4;
    if (gNextHandle >= HKEY_CLASSES_ROOT) gNextHandle = 0x1000;
    (*gHandles)[h] = std::move(loc);
    return h;
}

// The names of a key path; 0, or ERROR_BAD_PATHNAME for an empty name within it.
long splitPath(std::string_view subKey, std::vector<std::string>& names) {
    names.clear();
    if (subKey.empty()) return ERROR_SUCCESS;
    // Only one separator is dropped: "A\B\" gives A and B, while "\" alone becomes an empty name
    // and is refused by the loop.
    if (subKey.back() == '\\') subKey.remove_suffix(1);
    for (;;) {
        const std::size_t cut = subKey.find('\\');
        const std::string_view name = subKey.substr(0, cut);
        if (name.empty()) return ERROR_BAD_PATHNAME;
        names.emplace_back(name);
        if (cut == std::string_view::npos) return ERROR_SUCCESS;
        subKey.remove_prefix(cut + 1);
    }
}

// The key a handle points at in `tree`; nullptr when it is gone.
KeyNode* nodeOf(KeyTree& tree, const Location& loc) {
    KeyNode* n = &tree.roots[loc.root];
    for (const std::string& name : loc.path)
        if (!(n = n->subKey(name))) return nullptr;
    return n;
}

// Runs `body` on the handle's key in a freshly read store.
template <class Body>
long withKey(RegKey key, Body&& body) {
    const auto loc = locate(key);
    if (!loc) return ERROR_INVALID_HANDLE;
    // The tree belongs to this call alone, so whatever the body does to the node is never written
    // back.
    KeyTree tree;
    if (long code = loadKeyStore(tree); code != 0) return code;
    KeyNode* node = nodeOf(tree, *loc);
    if (!node) return ERROR_KEY_DELETED;
    return body(*node);
}

// Runs `body` on the handle's key under the store's lock; a change it makes (changed = true) is written.
template <class Body>
long changeKey(RegKey key, Body&& body) {
    const auto loc = locate(key);
    if (!loc) return ERROR_INVALID_HANDLE;
    // The key is looked up inside the callback, on the tree read under the lock, so a deletion by
    // another program just before is noticed.
    return updateKeyStore([&](KeyTree& tree, bool& changed) -> long {
        KeyNode* node = nodeOf(tree, *loc);
        if (!node) return ERROR_KEY_DELETED;
        return body(*node, changed);
    });
}

// The caller must have checked that room is at least the name's size plus 1. A buffer already
// longer than room is not cut, and the bytes after the zero stay as they are.
void putName(std::string& buffer, std::uint32_t room, std::string_view name) {
    if (buffer.size() < room) buffer.resize(room, ' ');
    std::copy(name.begin(), name.end(), buffer.begin());
    buffer[name.size()] = '\0';
}

// Like putName but without a terminating zero, so the caller learns the end of the data only from
// the size handed back.
void putData(std::string& buffer, std::uint32_t room, std::string_view data) {
    if (buffer.size() < room) buffer.resize(room, ' ');
    std::copy(data.begin(), data.end(), buffer.begin());
}

long openOrCreate(RegKey key, std::string_view subKey, RegKey& result, bool create) {
    const auto loc = locate(key);
    if (!loc) return ERROR_INVALID_HANDLE;
    std::vector<std::string> names;
    if (long code = splitPath(subKey, names); code != 0) return code;
    // The store's reader refuses deeper trees, so a deeper key must never be written. A handle at
    // level 510 can take two more names (512) but not three.
    if (loc->path.size() + names.size() > kKeyTreeMaxDepth) return ERROR_INVALID_PARAMETER;
    Location target{loc->root, loc->path};
    auto walk = [&](KeyTree& tree, bool& changed) -> long {
        KeyNode* n = nodeOf(tree, *loc);
        if (!n) return ERROR_KEY_DELETED;
        target.path = loc->path;
        for (const std::string& name : names) {
            KeyNode* next = n->subKey(name);
            if (!next) {
                if (!create) return ERROR_FILE_NOT_FOUND;
                const std::uint64_t now = fileTimeNow();
                n->lastWriteTime = now;
                // The push may move the sub keys of n, so next is taken after it. The node n lies
                // in its own parent's list, which is not touched here, and stays valid.
                n->subKeys.push_back(KeyNode{name, now, {}, {}});
                next = &n->subKeys.back();
                changed = true;
            }
            // Keeps the stored spelling, not the caller's: opening "SOFTWARE" where the store has
            // "Software" records "Software".
            target.path.push_back(next->name);
            n = next;
        }
        return ERROR_SUCCESS;
    };
    long code;
    if (create) {
        code = updateKeyStore(walk);
    } else {
        KeyTree tree;
        bool changed = false;
        code = loadKeyStore(tree);
        if (code == 0) code = walk(tree, changed);
    }
    // The handle is made only after the walk, and for a creation the write to disk, has succeeded;
    // on failure result keeps its old value.
    if (code == 0) result = addHandle(std::move(target));
    return code;
}

}  // namespace

long regOpenKeyEx(RegKey key, std::string_view subKey, RegKey& result) {
    return openOrCreate(key, subKey, result, false);
}

long regCreateKeyEx(RegKey key, std::string_view subKey, RegKey& result) {
    return openOrCreate(key, subKey, result, true);
}

long regCloseKey(RegKey key) {
    // Roots are never in the map, so without this test closing one would answer
    // ERROR_INVALID_HANDLE.
    if (isRoot(key)) return ERROR_SUCCESS;
    std::lock_guard lock(gHandlesMutex);
    return gHandles->erase(key) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

long regQueryInfoKey(RegKey key, RegKeyInfo& info) {
    return withKey(key, [&](const KeyNode& n) -> long {
        info = RegKeyInfo{};
        info.subKeys = std::uint32_t(n.subKeys.size());
        info.values = std::uint32_t(n.values.size());
        for (const KeyNode& s : n.subKeys)
            info.maxSubKeyLen = std::max(info.maxSubKeyLen, std::uint32_t(s.name.size()));
        for (const KeyValue& v : n.values) {
            info.maxValueNameLen = std::max(info.maxValueNameLen, std::uint32_t(v.name.size()));
            info.maxValueLen = std::max(info.maxValueLen, std::uint32_t(v.data.size()));
        }
        info.lastWriteTime = n.lastWriteTime;
        return ERROR_SUCCESS;
    });
}

long regEnumKeyEx(RegKey key, std::uint32_t index, std::string& name, std::uint32_t& nameSize,
                  std::uint64_t& lastWriteTime) {
    return withKey(key, [&](const KeyNode& n) -> long {
        if (index >= n.subKeys.size()) return ERROR_NO_MORE_ITEMS;
        const KeyNode& s = n.subKeys[index];
        // A name of 5 characters needs a room of 6. On failure nameSize is left as it was, so the
        // needed room has to come from regQueryInfoKey's maxSubKeyLen plus 1.
        if (nameSize < s.name.size() + 1) return ERROR_MORE_DATA;
        putName(name, nameSize, s.name);
        nameSize = std::uint32_t(s.name.size());
        lastWriteTime = s.lastWriteTime;
        return ERROR_SUCCESS;
    });
}

long regEnumValue(RegKey key, std::uint32_t index, std::string& name, std::uint32_t& nameSize,
                  std::uint32_t& type, std::string& data, std::uint32_t& dataSize) {
    return withKey(key, [&](const KeyNode& n) -> long {
        if (index >= n.values.size()) return ERROR_NO_MORE_ITEMS;
        const KeyValue& v = n.values[index];
        if (nameSize < v.name.size() + 1) return ERROR_MORE_DATA;
        // Both rooms are checked before either buffer is written, so a refusal never leaves a name
        // without its data.
        if (dataSize < v.data.size()) {
            dataSize = std::uint32_t(v.data.size());
            return ERROR_MORE_DATA;
        }
        putName(name, nameSize, v.name);
        putData(data, dataSize, v.data);
        // The sizes are overwritten only now because putName and putData still needed them as the
        // room.
        nameSize = std::uint32_t(v.name.size());
        dataSize = std::uint32_t(v.data.size());
        type = v.type;
        return ERROR_SUCCESS;
    });
}

long regQueryValueEx(RegKey key, std::string_view name, std::uint32_t& type, std::string& data,
                     std::uint32_t& dataSize) {
    return withKey(key, [&](KeyNode& n) -> long {
        const KeyValue* v = n.value(name);
        if (!v) return ERROR_FILE_NOT_FOUND;
        // Set before the room is checked, so a call with dataSize 0 on a value that has data
        // learns both its type and the size needed.
        type = v->type;
        if (dataSize < v->data.size()) {
            dataSize = std::uint32_t(v->data.size());
            return ERROR_MORE_DATA;
        }
        putData(data, dataSize, v->data);
        dataSize = std::uint32_t(v->data.size());
        return ERROR_SUCCESS;
    });
}

long regSetValueEx(RegKey key, std::string_view name, std::uint32_t type, std::string_view data) {
    return changeKey(key, [&](KeyNode& n, bool& changed) -> long {
        if (KeyValue* v = n.value(name)) {
            v->type = type;
            v->data.assign(data);
        } else {
            n.values.push_back(KeyValue{std::string(name), type, std::string(data)});
        }
        n.lastWriteTime = fileTimeNow();
        changed = true;
        return ERROR_SUCCESS;
    });
}

long regDeleteValue(RegKey key, std::string_view name) {
    return changeKey(key, [&](KeyNode& n, bool& changed) -> long {
        auto it = std::find_if(n.values.begin(), n.values.end(),
                               [&](const KeyValue& v) { return sameKeyName(v.name, name); });
        if (it == n.values.end()) return ERROR_FILE_NOT_FOUND;
        // The later values move down one place, so an enumeration that deletes as it goes must ask
        // for the same index again.
        n.values.erase(it);
        n.lastWriteTime = fileTimeNow();
        changed = true;
        return ERROR_SUCCESS;
    });
}

long regDeleteKey(RegKey key, std::string_view subKey) {
    std::vector<std::string> names;
    if (long code = splitPath(subKey, names); code != 0) return code;
    // An empty path would mean the handle's own key, which cannot be removed here because the
    // erase works on the parent's list.
    if (names.empty()) return ERROR_INVALID_PARAMETER;
    return changeKey(key, [&](KeyNode& n, bool& changed) -> long {
        KeyNode* parent = &n;
        // Stops one name short: for "A\B\C" the parent becomes B, and C is then searched among its
        // sub keys.
        for (std::size_t i = 0; i + 1 < names.size(); ++i)
            if (!(parent = parent->subKey(names[i]))) return ERROR_FILE_NOT_FOUND;
        auto it = std::find_if(parent->subKeys.begin(), parent->subKeys.end(),
                               [&](const KeyNode& s) { return sameKeyName(s.name, names.back()); });
        if (it == parent->subKeys.end()) return ERROR_FILE_NOT_FOUND;
        if (!it->subKeys.empty()) return ERROR_ACCESS_DENIED;
        // Handles to the erased key stay in the map. They answer ERROR_KEY_DELETED until a key is
        // created again at the same path, which they then reach.
        parent->subKeys.erase(it);
        parent->lastWriteTime = fileTimeNow();
        changed = true;
        return ERROR_SUCCESS;
    });
}

}  // namespace xpp
