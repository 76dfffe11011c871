#include "platform/dbe/fast_key.h"

#include <cstring>

#include "platform/dbe/field_codec.h"
#include "platform/dbe/work_area.h"
#include "platform/value/date.h"
#include "platform/value/text.h"

namespace xpp {

namespace {

// Longer keys are left to the general evaluator (no order takes them anyway).
constexpr std::size_t kMaxFastKey = 1024;

// DTOS() of the date in a D field: false for dates it does not write as eight digits.
bool writeDtos(const FieldDesc& f, const char* record, char* out) {
    const Value v = decodeField(f, record + f.offset);
    const Date d = v.date();
    if (d.empty()) {
        std::memset(out, ' ', 8);
        return true;
    }
    int y = 0, m = 0, dd = 0;
    splitDate(d, y, m, dd);
    if (y < 0 || y > 9999) return false;
    for (int i = 3; i >= 0; --i, y /= 10) out[i] = char('0' + y % 10);
    out[4] = char('0' + m / 10);
    out[5] = char('0' + m % 10);
    out[6] = char('0' + dd / 10);
    out[7] = char('0' + dd % 10);
    return true;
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
        if (p.kind == KeyPart::Kind::Dtos ? f.type != 'D' : !text) return nullptr;
        const std::size_t len = p.kind == KeyPart::Kind::Dtos ? 8 : f.len;
        fast->parts_.push_back({p.kind, f, fast->length_});
        fast->length_ += len;
        if (fast->length_ > kMaxFastKey) return nullptr;
    }
    return fast;
}

bool FastKey::eval(const WorkArea& area, Value& out) const {
    if (!out.isString() || out.isMemo()) out = Value(std::string());
    std::string& s = out.str();
    s.resize(length_);
    const char* record = area.recordBytes();
    for (const Part& p : parts_) {
        char* at = s.data() + p.at;
        switch (p.kind) {
            case KeyPart::Kind::Field:
                std::memcpy(at, record + p.field.offset, p.field.len);
                break;
            case KeyPart::Kind::Upper:
                std::memcpy(at, record + p.field.offset, p.field.len);
                upperInPlace(at, p.field.len);
                break;
            case KeyPart::Kind::Dtos:
                if (!writeDtos(p.field, record, at)) return false;
                break;
        }
    }
    return true;
}

}  // namespace xpp
