/*
 * Turns a tree of keys into bytes and back, and finds keys and values by name. Encoding and
 * decoding recurse over the nodes in the same field order, so a change to putNode needs the
 * matching change in Reader::node. Decoding checks each length and count against the bytes left
 * and gives up at the first mismatch, returning no partial tree.
 */
#include "platform/sys/key_tree.h"

#include <chrono>

#include "platform/value/text.h"

namespace xpp {

// The byte form: the header kMagic, then the four roots as nodes; integers little-endian.
//   node:  text name, u64 last write time, u32 value count, the values, u32 sub-key count, the sub keys
//   value: text name, u32 type, text data
//   text:  u32 length, the bytes
// Nothing may follow the last root.

namespace {

// The explicit length keeps the zero byte inside the literal; without it the view would end after
// six characters.
constexpr std::string_view kMagic{"ZYKEYS\x00\x01", 8};
// File times count 100 ns from 1601-01-01; Unix time from 1970-01-01.
constexpr std::uint64_t kUnixEpochAsFileTime = 116'444'736'000'000'000ULL;

// The lowest byte goes first whatever the machine's own order: a 32-bit 258 is written as 02 01 00
// 00.
template <class T>
void put(std::string& out, T v) {
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void putText(std::string& out, std::string_view s) {
    put<std::uint32_t>(out, static_cast<std::uint32_t>(s.size()));
    out.append(s);
}

void putNode(std::string& out, const KeyNode& n) {
    putText(out, n.name);
    put<std::uint64_t>(out, n.lastWriteTime);
    put<std::uint32_t>(out, static_cast<std::uint32_t>(n.values.size()));
    for (const KeyValue& v : n.values) {
        putText(out, v.name);
        put<std::uint32_t>(out, v.type);
        putText(out, v.data);
    }
    put<std::uint32_t>(out, static_cast<std::uint32_t>(n.subKeys.size()));
    for (const KeyNode& s : n.subKeys) putNode(out, s);
}

class Reader {
  public:
    explicit Reader(std::string_view b) : p_(b) {}
    bool atEnd() const { return p_.empty(); }

    template <class T>
    bool get(T& v) {
        if (p_.size() < sizeof(T)) return false;
        v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) v |= T(static_cast<unsigned char>(p_[i])) << (8 * i);
        p_.remove_prefix(sizeof(T));
        return true;
    }
    bool text(std::string& s) {
        std::uint32_t n = 0;
        if (!get(n) || p_.size() < n) return false;
        s.assign(p_.substr(0, n));
        p_.remove_prefix(n);
        return true;
    }
    // After a false return the node may be half filled and must be thrown away. Each value or sub
    // key takes more than one byte, so a count above the bytes left is refused before the resize
    // can ask for memory.
    bool node(KeyNode& n, std::size_t depth) {
        std::uint32_t count = 0;
        if (!text(n.name) || !get(n.lastWriteTime) || !get(count) || count > p_.size()) return false;
        n.values.resize(count);
        for (KeyValue& v : n.values)
            if (!text(v.name) || !get(v.type) || !text(v.data)) return false;
        // The depth limit bounds the recursion: a key at level 512 is accepted, but only with no
        // sub keys.
        if (!get(count) || count > p_.size() || (count > 0 && depth >= kKeyTreeMaxDepth)) return false;
        n.subKeys.resize(count);
        for (KeyNode& s : n.subKeys)
            if (!node(s, depth + 1) || s.name.empty()) return false;
        return true;
    }

  private:
    std::string_view p_;
};

// One search serves both subKey overloads; the return type follows the constness of the node. The
// pointer is valid only until the list changes.
template <class Node>
auto findSub(Node& node, std::string_view n) -> decltype(&node.subKeys[0]) {
    for (auto& s : node.subKeys)
        if (sameKeyName(s.name, n)) return &s;
    return nullptr;
}

}  // namespace

KeyNode* KeyNode::subKey(std::string_view n) {
    return findSub(*this, n);
}
const KeyNode* KeyNode::subKey(std::string_view n) const {
    return findSub(*this, n);
}

KeyValue* KeyNode::value(std::string_view n) {
    for (KeyValue& v : values)
        if (sameKeyName(v.name, n)) return &v;
    return nullptr;
}

bool sameKeyName(std::string_view a, std::string_view b) {
    // The sizes are compared first, so names of different length are settled without making
    // upper-case copies.
    return a.size() == b.size() && upper(a) == upper(b);
}

std::uint64_t fileTimeNow() {
    using namespace std::chrono;
    // Nanoseconds divided by 100 give file time units, so one second after the Unix epoch adds
    // 10,000,000.
    const auto since1970 = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return kUnixEpochAsFileTime + std::uint64_t(since1970 / 100);
}

std::string encodeKeyTree(const KeyTree& tree) {
    std::string out(kMagic);
    for (const KeyNode& root : tree.roots) putNode(out, root);
    return out;
}

std::optional<KeyTree> decodeKeyTree(std::string_view bytes) {
    // Input shorter than the header gives a shorter piece, which compares unequal, so empty bytes
    // are refused here too.
    if (bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    Reader r(bytes.substr(kMagic.size()));
    KeyTree tree;
    // A root must have an empty name, the reverse of the rule for sub keys in Reader::node.
    for (KeyNode& root : tree.roots)
        if (!r.node(root, 0) || !root.name.empty()) return std::nullopt;
    if (!r.atEnd()) return std::nullopt;
    return tree;
}

}  // namespace xpp
