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
bool writeDateField(const FieldDesc& f, const char* record, char* out) {
    return writeDtos(decodeField(f, record + f.offset).date(), out);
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
                if (!writeDateField(p.field, record, at)) return false;
                break;
        }
    }
    return true;
}

}  // namespace xpp
