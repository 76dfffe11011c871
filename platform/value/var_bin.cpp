/*
 * Turns a value into tagged bytes and back. var2Bin puts the header down and lets write() append
 * the items, recursing into arrays; bin2Var checks the header and lets a Reader consume the rest
 * in the same layout. The two sides must change together: tags, field widths and the way depth is
 * counted. A failure anywhere inside ends the whole conversion, so callers get a complete result
 * or none.
 */
#include "platform/value/var_bin.h"

#include <bit>
#include <cstdint>
#include <vector>

#include "platform/value/date.h"

namespace xpp {

// The byte form: the header kMagic, then one item. An item is a tag byte and its body, integers
// little-endian:
//   'U' NIL           (no body)
//   'C' text          u32 length, the bytes
//   'N' number        the IEEE double's 8 bytes, i16 width, i16 decimals
//   'D' date          i32 Julian day (0 = empty)
//   'T' date-time     i32 Julian day, i32 milliseconds since midnight
//   'L' logical       one byte, 0 or 1
//   'A' array         u32 count, then count items
// Nothing may follow the item.

namespace {

constexpr std::string_view kMagic{"ZYV\x01", 4};
constexpr std::int32_t kMsPerDay = 86'400'000;

// Callers name T explicitly, since it fixes how many bytes are written. The value is made unsigned
// first, so a negative number goes out as its two's complement: an int16_t of -1 gives FF FF, and
// 0x0102 gives 02 01.
template <class T>
void put(std::string& out, T v) {
    using U = std::make_unsigned_t<T>;
    U u = static_cast<U>(v);
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// Appends one item to `out`. `path` holds the arrays being written, from the outermost to the
// current one. After false both are left half done, so the caller must discard them.
bool write(const Value& v, std::string& out, std::vector<const Array*>& path) {
    switch (v.type()) {
        case Type::Nil:
            out.push_back('U');
            return true;
        case Type::Character:
        // The memo mark is not written, so a memo comes back as a plain text.
        case Type::Memo: {
            const std::string& s = v.str();
            if (s.size() > UINT32_MAX) return false;
            out.push_back('C');
            put<std::uint32_t>(out, static_cast<std::uint32_t>(s.size()));
            out.append(s);
            return true;
        }
        case Type::Numeric: {
            const Number& n = v.numInfo();
            out.push_back('N');
            // Copies the bit pattern instead of formatting the number, so no digits are lost.
            put<std::uint64_t>(out, std::bit_cast<std::uint64_t>(n.v));
            put<std::int16_t>(out, n.len);
            put<std::int16_t>(out, n.dec);
            return true;
        }
        case Type::Date:
            out.push_back('D');
            put<std::int32_t>(out, v.date().jd);
            return true;
        case Type::DateTime:
            out.push_back('T');
            put<std::int32_t>(out, v.dateTime().jd);
            put<std::int32_t>(out, v.dateTime().ms);
            return true;
        case Type::Logical:
            out.push_back('L');
            out.push_back(v.log() ? 1 : 0);
            return true;
        case Type::Array: {
            const Array* a = v.arr().get();
            // With 99 arrays open this one is level 100 and still fits; with 100 open it is
            // refused. The reader draws the same line with its `depth`.
            if (path.size() + 1 > std::size_t(kVar2BinMaxDepth)) return false;
            for (const Array* outer : path)
                if (outer == a) return false;  // holds itself
            if (a->size() > UINT32_MAX) return false;
            out.push_back('A');
            put<std::uint32_t>(out, static_cast<std::uint32_t>(a->size()));
            // Only enclosing arrays stay on the path. An array that occurs twice side by side is
            // therefore no cycle: it is written twice and read back as two separate arrays.
            path.push_back(a);
            for (const Value& item : *a)
                if (!write(item, out, path)) return false;
            path.pop_back();
            return true;
        }
        case Type::Block:
        case Type::Object:
            return false;
    }
    return false;
}

// Reads one item from the bytes; any fault leaves `ok` false.
class Reader {
  public:
    // Keeps a view, not a copy: the bytes must outlive the reader.
    explicit Reader(std::string_view bytes) : p_(bytes) {}

    bool atEnd() const { return p_.empty(); }

    // Takes sizeof(T) bytes off the front, lowest byte first. When too few are left it returns
    // false and consumes nothing.
    template <class T>
    bool get(T& v) {
        using U = std::make_unsigned_t<T>;
        if (p_.size() < sizeof(T)) return false;
        U u = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) u |= U(static_cast<unsigned char>(p_[i])) << (8 * i);
        p_.remove_prefix(sizeof(T));
        v = static_cast<T>(u);
        return true;
    }

    // `out` is set only on success, but bytes already consumed are not given back, so reading
    // cannot resume after a false. `depth` is the level an array at this place would have, 1 for
    // the outermost.
    bool item(Value& out, int depth) {
        if (p_.empty()) return false;
        const char tag = p_.front();
        p_.remove_prefix(1);
        switch (tag) {
            case 'U':
                out = Value();
                return true;
            case 'C': {
                std::uint32_t n = 0;
                // The length is compared with what is left because substr would quietly return a
                // shorter text. For "AB" the body is 02 00 00 00 41 42.
                if (!get(n) || p_.size() < n) return false;
                out = Value(std::string(p_.substr(0, n)));
                p_.remove_prefix(n);
                return true;
            }
            case 'N': {
                std::uint64_t bits = 0;
                std::int16_t len = 0, dec = 0;
                if (!get(bits) || !get(len) || !get(dec)) return false;
                out = Value::number(std::bit_cast<double>(bits), len, dec);
                return true;
            }
            case 'D': {
                std::int32_t jd = 0;
                if (!get(jd) || !dayInCalendar(jd)) return false;
                out = Value(Date{jd});
                return true;
            }
            case 'T': {
                std::int32_t jd = 0, ms = 0;
                // The time must lie within one day: 86,399,999 is the last millisecond accepted.
                if (!get(jd) || !get(ms) || !dayInCalendar(jd) || ms < 0 || ms >= kMsPerDay) return false;
                out = Value(DateTime{jd, ms});
                return true;
            }
            case 'L': {
                std::uint8_t b = 0;
                // Bytes other than 0 and 1 are refused, as write() produces no others.
                if (!get(b) || b > 1) return false;
                out = Value(b == 1);
                return true;
            }
            case 'A': {
                std::uint32_t n = 0;
                // Checked before descending, which also limits how deep this function recurses on
                // its input.
                if (depth > kVar2BinMaxDepth || !get(n)) return false;
                // Every item takes at least one byte: a count beyond what is left cannot be ours.
                if (n > p_.size()) return false;
                Array items;
                items.reserve(n);
                for (std::uint32_t i = 0; i < n; ++i) {
                    Value v;
                    if (!item(v, depth + 1)) return false;
                    items.push_back(std::move(v));
                }
                out = Value::array(std::move(items));
                return true;
            }
            default:
                return false;
        }
    }

  private:
    // Day 0 passes as the empty date; other days must lie from 1 January of year 1 to 31 December
    // 9999. The two limits are computed once, on the first call.
    static bool dayInCalendar(std::int32_t jd) {
        static const std::int32_t first = makeDate(1, 1, 1).jd;
        static const std::int32_t last = makeDate(9999, 12, 31).jd;
        return jd == 0 || (jd >= first && jd <= last);
    }

    std::string_view p_;
};

}  // namespace

std::optional<std::string> var2Bin(const Value& value) {
    std::string out(kMagic);
    std::vector<const Array*> path;
    // The bytes written up to the failure are dropped with `out`.
    if (!write(value, out, path)) return std::nullopt;
    return out;
}

Value bin2Var(std::string_view bytes) {
    // Input shorter than the header gives a shorter substr, which differs from kMagic, so the
    // substr below always starts within the bytes.
    if (bytes.substr(0, kMagic.size()) != kMagic) return {};
    Reader r(bytes.substr(kMagic.size()));
    Value v;
    // Bytes left after the item make the whole input invalid. NIL is also what a written NIL reads
    // back as, so the result alone does not tell the two apart.
    if (!r.item(v, 1) || !r.atEnd()) return {};
    return v;
}

}  // namespace xpp
