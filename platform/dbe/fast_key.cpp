#include "platform/dbe/fast_key.h"

#include <cstring>

#include "platform/dbe/field_codec.h"
#include "platform/dbe/work_area.h"
#include "platform/value/convert.h"
#include "platform/value/date.h"
#include "platform/value/text.h"

namespace xpp {

namespace {

// Longer keys are left to the general evaluator (no order takes them anyway).
constexpr std::size_t kMaxFastKey = 1024;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of the `n` digits at `p`; -1 when one of them is no digit.
int digitsAt(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (!isDigit(p[i])) return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// DTOS() of the date in a D field: false for dates it does not write as eight digits. A field holding a
// day that exists, in eight digits, is its own DTOS (the field is read as that day, which DTOS writes back
// as the same digits); anything else is read and written as the evaluator does.
bool writeDateField(const FieldDesc& f, const char* record, char* out) {
    const char* bytes = record + f.offset;
    if (f.len >= 8 && validDate(digitsAt(bytes, 4), digitsAt(bytes + 4, 2), digitsAt(bytes + 6, 2))) {
        std::memcpy(out, bytes, 8);
        return true;
    }
    return writeDtos(decodeField(f, bytes).date(), out);
}

// Whether the `len` bytes of a numeric field with `dec` decimals are exactly what STR(value, len, dec)
// writes: right-aligned, a minus only before a number that is not zero, no leading zeros, the point in its
// place.
bool canonicalNumber(const char* b, int len, int dec) {
    const int point = dec > 0 ? len - dec - 1 : len;  // where the integer digits end
    if (point < 1) return false;
    int i = 0;
    while (i < point && b[i] == ' ') ++i;
    const bool negative = i < point && b[i] == '-';
    if (negative) ++i;
    const int first = i;
    for (; i < point; ++i)
        if (!isDigit(b[i])) return false;
    if (i == first || (b[first] == '0' && point - first > 1)) return false;
    bool nonZero = b[first] != '0';
    if (dec > 0) {
        if (b[point] != '.') return false;
        for (int k = point + 1; k < len; ++k) {
            if (!isDigit(b[k])) return false;
            nonZero = nonZero || b[k] != '0';
        }
    }
    return !negative || nonZero;
}

// STR(field, len, dec) of a numeric field into `out`.
void writeStr(const FieldDesc& f, const char* record, int len, int dec, char* out) {
    const char* bytes = record + f.offset;
    if (len == int(f.len) && dec == int(f.dec) && canonicalNumber(bytes, len, dec)) {
        std::memcpy(out, bytes, std::size_t(len));
        return;
    }
    const std::string text = str(decodeField(f, bytes).num(), len, dec);
    std::memcpy(out, text.data(), std::size_t(len));
}

}  // namespace

std::unique_ptr<FastKey> FastKey::make(const Block& key, const WorkArea& area) {
    const std::vector<KeyPart> shape = keyShape(key);
    if (shape.empty()) return nullptr;
    auto fast = std::unique_ptr<FastKey>(new FastKey());
    for (const KeyPart& p : shape) {
        const int index = area.fieldPos(p.field);
        if (index == 0) return nullptr;
        const FieldDesc& f = area.field(index);
        const bool text = f.type == 'C' && !isMemoField(f);
        std::size_t len = f.len;
        if (p.kind == KeyPart::Kind::Dtos) {
            if (f.type != 'D') return nullptr;
            len = 8;
        } else if (p.kind == KeyPart::Kind::Str) {
            // STR writes a number in exactly `len` characters when its decimals leave room for a digit and
            // the point; other decimals are the evaluator's.
            if ((f.type != 'N' && f.type != 'F') || (p.dec > 0 && p.dec > p.len - 2)) return nullptr;
            len = std::size_t(p.len);
        } else if (!text) {
            return nullptr;
        }
        fast->parts_.push_back({p.kind, f, fast->length_, p.len, p.dec});
        fast->length_ += len;
        if (fast->length_ > kMaxFastKey) return nullptr;
    }
    return fast;
}

bool FastKey::eval(const WorkArea& area, Value& out) const {
    return evalRecord(area.recordBytes(), out);
}

bool FastKey::evalRecord(const char* record, Value& out) const {
    if (!out.isString() || out.isMemo()) out = Value(std::string());
    std::string& s = out.str();
    s.resize(length_);
    for (const Part& p : parts_) {
        char* at = s.data() + p.at;
        switch (p.kind) {
            case KeyPart::Kind::Field:
                std::memcpy(at, record + p.field.offset, p.field.len);
                break;
            case KeyPart::Kind::Upper:
                upperCopy(at, record + p.field.offset, p.field.len);
                break;
            case KeyPart::Kind::Dtos:
                if (!writeDateField(p.field, record, at)) return false;
                break;
            case KeyPart::Kind::Str:
                writeStr(p.field, record, p.len, p.dec, at);
                break;
        }
    }
    return true;
}

bool FastKey::sameFields(const char* a, const char* b) const {
    for (const Part& p : parts_)
        if (std::memcmp(a + p.field.offset, b + p.field.offset, p.field.len) != 0) return false;
    return true;
}

}  // namespace xpp
