// The contents of the key store: four root keys, each a tree of keys holding typed values, and the byte form
// in which the store file keeps them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xpp {

// The deepest key below a root (the root counts as level 0).
inline constexpr std::size_t kKeyTreeMaxDepth = 512;

struct KeyValue {
    std::string name;  // "" for the key's default value
    std::uint32_t type = 0;
    std::string data;  // the bytes as written
};

struct KeyNode {
    std::string name;                 // spelling of its creation; "" for a root
    std::uint64_t lastWriteTime = 0;  // file time: 100 ns units since 1601-01-01 UTC
    std::vector<KeyValue> values;     // in the order of their first write
    std::vector<KeyNode> subKeys;     // in the order of their creation

    // The sub key or value of that name, compared case-blind; nullptr when there is none.
    KeyNode* subKey(std::string_view n);
    const KeyNode* subKey(std::string_view n) const;
    KeyValue* value(std::string_view n);
};

// The four roots, in the order of the root handles' low bytes: classes root, current user, local machine,
// users.
struct KeyTree {
    std::array<KeyNode, 4> roots;
};

// Whether two key or value names are the same name (letter case ignored, Windows-1252 letters included).
bool sameKeyName(std::string_view a, std::string_view b);

// The current time as a file time.
std::uint64_t fileTimeNow();

// The byte form of a tree, and the tree of a byte form (nullopt when the bytes are not a whole tree written
// by encodeKeyTree).
std::string encodeKeyTree(const KeyTree& tree);
std::optional<KeyTree> decodeKeyTree(std::string_view bytes);

}  // namespace xpp
