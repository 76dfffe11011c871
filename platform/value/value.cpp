/*
 * Tells the type of a Value, compares values and runs code blocks. type() and identical() switch
 * on the index of the variant v_, so their case numbers must follow the order of its alternatives;
 * valtype() maps the result of type() to a letter.
 */
#include "platform/value/value.h"

namespace xpp {

// Compares with the object's own class name only; a class with ancestors must override this to
// report them.
bool Object::isDerivedFrom(std::string_view name) const { return equalsIgnoreCase(name, className()); }

Type Value::type() const {
    switch (v_.index()) {
        case 0: return Type::Nil;
        case 1: return memo_ ? Type::Memo : Type::Character;
        case 2: return Type::Numeric;
        case 3: return Type::Date;
        case 4: return Type::Logical;
        case 5: return Type::Array;
        case 6: return Type::Block;
        case 8: return Type::DateTime;
        default: return Type::Object;
    }
}

char Value::valtype() const {
    // Indexed by the enumerators of Type, so the two orders must match: a date-time is variant
    // index 8 but enumerator 9, which gives 'T'.
    static constexpr char letters[] = {'U', 'C', 'N', 'D', 'L', 'A', 'B', 'O', 'M', 'T'};
    return letters[static_cast<int>(type())];
}

Value Value::eval(std::span<const Value> args) const { return block()->eval(args); }

// A memo and a text with the same bytes are identical, as both have index 1. Numbers compare by
// value alone; width and decimals do not count.
bool Value::identical(const Value& o) const {
    if (v_.index() != o.v_.index()) return false;
    switch (v_.index()) {
        case 0: return true;
        case 1: return str() == o.str();
        case 2: return num() == o.num();
        case 3: return date() == o.date();
        case 4: return log() == o.log();
        case 5: return arr() == o.arr();
        case 6: return block() == o.block();
        case 8: return dateTime() == o.dateTime();
        default: return obj() == o.obj();
    }
}

namespace {
class FnBlock final : public Block {
public:
    FnBlock(Fn fn, std::string text) : Block(std::move(text)), fn_(std::move(fn)) {}
    Value eval(std::span<const Value> args) override { return fn_(args); }

private:
    Fn fn_;
};
}  // namespace

BlockRef Block::make(Fn fn, std::string text) { return std::make_shared<FnBlock>(std::move(fn), std::move(text)); }

// Changes a to z only, whatever the locale: 'a' is 97 and becomes 65. The bytes of a multi-byte
// UTF-8 character stay as they are.
static char upperChar(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperChar(a[i]) != upperChar(b[i])) return false;
    return true;
}

std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = upperChar(c);
    return r;
}

}  // namespace xpp
