// Index keys of simple shape written straight from the record buffer: fields, UPPER(field), DTOS(field) and
// STR(field, len, dec) joined with + (see keyShape), with the text the compiled key block gives for them.
#pragma once

#include <memory>
#include <vector>

#include "platform/dbe/field_desc.h"
#include "platform/macro/key_shape.h"
#include "platform/value/value.h"

namespace xpp {

class WorkArea;

class FastKey {
  public:
    // Null unless `key` has that shape and each name is a field of `area` of a fitting type (C, not a memo,
    // for a plain name and UPPER; D for DTOS). Valid while the area keeps that opening.
    static std::unique_ptr<FastKey> make(const Block& key, const WorkArea& area);

    // Makes `out` the key text of the area's current record, reusing its storage. False when this record
    // needs the general evaluator (a date DTOS does not write as eight digits); `out` is then unspecified.
    bool eval(const WorkArea& area, Value& out) const;
    // As eval, for the record `record` of the area's layout.
    bool evalRecord(const char* record, Value& out) const;
    // Whether the records `a` and `b` (of the area's layout) hold the same bytes in every field the key is
    // written from: then they have the same key.
    bool sameFields(const char* a, const char* b) const;

  private:
    struct Part {
        KeyPart::Kind kind;
        FieldDesc field;
        std::size_t at;        // offset of the part's text in the key
        int len = 0, dec = 0;  // Str: the width and decimals written
    };
    std::vector<Part> parts_;
    std::size_t length_ = 0;
};

}  // namespace xpp
