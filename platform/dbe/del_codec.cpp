/*
 * Turns lines of delimited text into fixed-width records and back. Reading goes through one cutter
 * that hands out the fields in turn as views into the line, so split, lineFault and parse agree on
 * where a field ends, and the line must outlive the views that split returns. Writing puts the
 * whole line together in a buffer sized beforehand and appends it to the output in one step,
 * without the record separator.
 */
#include "platform/dbe/del_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/dbe/text_scan.h"

namespace xpp {

namespace {

// Copies `n` bytes; the short copies of a line's parts without a library call.
inline void copyBytes(char* dst, const char* src, std::size_t n) {
    if (n > 16) {
        std::memcpy(dst, src, n);
    } else if (n >= 8) {
        // Two loads of 8 bytes, one from the start and one from the end, overlap to cover 8 to 16
        // bytes: for n = 11 they take bytes 0-7 and 3-10. The 4-byte case below works the same
        // way.
        std::uint64_t a, b;
        std::memcpy(&a, src, 8);
        std::memcpy(&b, src + n - 8, 8);
        std::memcpy(dst, &a, 8);
        std::memcpy(dst + n - 8, &b, 8);
    } else if (n >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, src, 4);
        std::memcpy(&b, src + n - 4, 4);
        std::memcpy(dst, &a, 4);
        std::memcpy(dst + n - 4, &b, 4);
    } else {
        // At most three bytes are left here. With n = 0 no pointer is touched, so an empty view
        // may have a null one.
        for (std::size_t i = 0; i < n; ++i) dst[i] = src[i];
    }
}

}  // namespace

namespace {

// Cuts the fields of a line one after the other by the reading rules (del_codec.h), without gathering them.
class FieldCutter {
  public:
    // The tokens are kept by reference and must outlive the cutter. When the field token is itself
    // a blank, leading blanks are not skipped, since each of them separates fields.
    FieldCutter(std::string_view line, const DelTokens& t)
        : line_(line), sep_(t.field), delim_(t.delimiter), skipBlanks_(t.field != " ") {}

    // Whether a delimited field read so far went on after its closing delimiter (what followed was dropped).
    bool cutShort() const { return cutShort_; }

    // The next field's text, delimiters removed; false when the line has no field left.
    bool next(std::string_view& value) {
        if (done_) return false;
        // The line ended with a separator, so one empty field is still due: `a,` gives `a` and
        // then an empty text.
        if (trailingEmpty_) {
            value = std::string_view();
            done_ = true;
            return true;
        }
        const std::size_t size = line_.size();
        std::size_t i = i_;
        if (skipBlanks_)
            while (i < size && line_[i] == ' ') ++i;
        std::size_t next;
        if (startsDelimited(i)) {
            const std::size_t from = i + delim_.size();
            std::size_t close = find(delim_, from);
            if (close == std::string_view::npos) close = size;
            value = line_.substr(from, close - from);
            // The search starts behind the closing delimiter, so a field token inside the text
            // does not split it: `"x,y",5` gives `x,y` and then `5`.
            next = close == size ? close : find(sep_, close + delim_.size());
            // Text between the closing delimiter and the field token, other than blanks, is dropped: the
            // text held the delimiter.
            if (close < size) {
                const std::size_t after = close + delim_.size();
                const std::size_t end = next == std::string_view::npos ? size : next;
                // The flag stays set for the rest of the line. In `"a"b",c` the first field reads
                // as `a`, the `b` behind its closing delimiter raises the flag, and the next field
                // is `c`.
                for (std::size_t k = after; k < end && !cutShort_; ++k) cutShort_ = line_[k] != ' ';
            }
        } else {
            // An empty field token makes the rest of the line one field; a search for it would
            // match on the spot and not move on.
            next = sep_.empty() ? std::string_view::npos : find(sep_, i);
            const std::size_t at = std::min(i, size);
            value = line_.substr(at, (next == std::string_view::npos ? size : next) - at);
        }
        // No separator follows, so this field is the last. An empty line comes this way too and
        // counts as one empty field.
        if (next == std::string_view::npos || next >= size) {
            done_ = true;
        } else {
            i_ = next + sep_.size();
            if (i_ >= size) trailingEmpty_ = true;  // a separator at the end: one more, empty field
        }
        return true;
    }

  private:
    bool startsDelimited(std::size_t i) const {
        if (delim_.empty() || i > line_.size() || line_.size() - i < delim_.size()) return false;
        if (delim_.size() == 1) return line_[i] == delim_[0];
        return std::memcmp(line_.data() + i, delim_.data(), delim_.size()) == 0;
    }
    std::size_t find(const std::string& token, std::size_t from) const {
        return token.size() == 1 ? line_.find(token[0], from) : line_.find(token, from);
    }

    std::string_view line_;
    const std::string& sep_;
    const std::string& delim_;
    bool skipBlanks_;
    std::size_t i_ = 0;
    bool done_ = false, trailingEmpty_ = false, cutShort_ = false;
};

}  // namespace

std::vector<std::string_view> DelCodec::split(std::string_view line) const {
    std::vector<std::string_view> out;
    FieldCutter cut(line, tokens_);
    for (std::string_view v; cut.next(v);) out.push_back(v);
    return out;
}

std::string DelCodec::lineFault(std::string_view line, std::size_t fields) const {
    FieldCutter cut(line, tokens_);
    std::size_t count = 0;
    std::size_t cutAt = 0;  // the first field read short (0: none)
    for (std::string_view v; cut.next(v);) {
        ++count;
        if (cut.cutShort() && cutAt == 0) cutAt = count;
    }
    // A wrong field count is answered first; a cut field is named only when the count matches.
    if (count != fields)
        return "it holds " + std::to_string(count) + (count == 1 ? " field" : " fields") +
               " where the structure has " + std::to_string(fields);
    if (cutAt != 0)
        return "its field " + std::to_string(cutAt) + " holds the delimiter " + tokens_.delimiter +
               " inside its text";
    return {};
}

void DelCodec::parse(std::string_view line, const TableLayout& layout, char* record) const {
    // Fields that the line does not reach keep these blanks, as does the rest of a text shorter
    // than its field.
    std::memset(record, ' ', layout.recordLength);
    FieldCutter cut(line, tokens_);
    std::string_view text;
    for (std::size_t k = 0; k < layout.fields.size() && cut.next(text); ++k) {
        const FieldDesc& f = layout.fields[k];
        char* dst = record + f.offset;
        switch (f.type) {
            case 'N':
            case 'F':
                // Blanking again keeps a failed conversion from leaving part of a number in the
                // field.
                if (!numberToField(text, tokens_.decimal, f, dst)) std::memset(dst, ' ', f.len);
                break;
            case 'D':
                while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
                if (!dateToField(text, dst)) std::memset(dst, ' ', f.len);
                break;
            case 'L':
                dst[0] = logicalByte(text, tokens_.logicalTrue, tokens_.logicalFalse);
                break;
            default:
                // The text stops at the field width: `abcdef` in a field of 4 gives `abcd`, while
                // `ab` leaves two blanks behind it.
                copyBytes(dst, text.data(), std::min<std::size_t>(text.size(), f.len));
                break;
        }
    }
}

void DelCodec::format(const TableLayout& layout, const char* record, std::string& out) const {
    const std::string& sep = tokens_.field;
    const std::string& delim = tokens_.delimiter;
    // The line is put together in a buffer with room for the longest text the record can give.
    std::size_t most = 0;
    // This bound is what lets `put` write without checking for room. Two fields of width 10 with
    // one-character tokens give 2 * (10 + 1 + 1 + 2) = 28. The extra 1 covers an L field, which
    // writes one character whatever its width.
    for (const FieldDesc& f : layout.fields) most += f.len + 1 + sep.size() + 2 * delim.size();
    char local[2048];
    std::string heap;
    char* begin = local;
    if (most > sizeof local) {
        heap.resize(most);
        begin = heap.data();
    }
    char* p = begin;
    auto put = [&p](const char* s, std::size_t n) {
        copyBytes(p, s, n);
        p += n;
    };
    bool first = true;
    for (const FieldDesc& f : layout.fields) {
        if (!first) put(sep.data(), sep.size());
        first = false;
        const char* v = record + f.offset;
        const char* e = v + f.len;
        switch (f.type) {
            case 'N':
            case 'F': {
                v = skipBlanks(v, e);
                e = trimBlanks(v, e);
                char* from = p;
                put(v, std::size_t(e - v));
                // Only the bytes just put are searched, so points in earlier fields of the line
                // stay as they are.
                if (tokens_.decimal != '.') std::replace(from, p, '.', tokens_.decimal);
                break;
            }
            case 'D':
                // A blank date puts nothing, so its place in the line is empty but its field token
                // remains.
                if (skipBlanks(v, e) != e) put(v, f.len);
                break;
            case 'L':
                *p++ = (v[0] == 'T' || v[0] == 't' || v[0] == 'Y' || v[0] == 'y') ? tokens_.logicalTrue
                                                                                  : tokens_.logicalFalse;
                break;
            default:
                e = trimBlanks(v, e);
                put(delim.data(), delim.size());
                put(v, std::size_t(e - v));
                put(delim.data(), delim.size());
                break;
        }
    }
    out.append(begin, std::size_t(p - begin));
}

}  // namespace xpp
