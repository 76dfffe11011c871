// The runtime's dynamically typed value: NIL, text, number, date, logical, array, code block, object, memo,
// date-time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace xpp {

class Value;
class Block;
class Object;

// Arrays have reference semantics: copies of a Value share the array.
using Array = std::vector<Value>;
using ArrayRef = std::shared_ptr<Array>;
using BlockRef = std::shared_ptr<Block>;
using ObjectRef = std::shared_ptr<Object>;

enum class Type : std::uint8_t {
    Nil,
    Character,
    Numeric,
    Date,
    Logical,
    Array,
    Block,
    Object,
    Memo,
    DateTime
};

// A number with the display width and decimals it carries for STR(). len < 0: no width known (computed
// numbers); STR() then uses the default rule documented in convert.h.
struct Number {
    double v = 0;
    std::int16_t len = -1;
    std::int16_t dec = 0;
};

// A date as a Julian day number (2440588 = 1970-01-01); 0 is the empty date.
struct Date {
    std::int32_t jd = 0;
    bool empty() const { return jd == 0; }
    friend bool operator==(Date a, Date b) = default;
    friend auto operator<=>(Date a, Date b) = default;
};

// A moment of a day, as T and @ fields store it: the Julian day number (0 = empty) and the milliseconds since
// midnight (0..86,399,999). Ordered by day, then time; VALTYPE "T".
struct DateTime {
    std::int32_t jd = 0;
    std::int32_t ms = 0;
    bool empty() const { return jd == 0; }
    friend bool operator==(DateTime a, DateTime b) = default;
    friend auto operator<=>(DateTime a, DateTime b) = default;
};

// Any object of ours that travels in a Value: GUI objects, error objects, threads.
class Object : public std::enable_shared_from_this<Object> {
  public:
    virtual ~Object() = default;
    virtual std::string className() const = 0;
    // True for the class itself and every class it derives from (names compared case-blind).
    virtual bool isDerivedFrom(std::string_view name) const;
};

class Value {
  public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(double d) : v_(Number{d, -1, 0}) {}
    Value(int i) : v_(Number{double(i), -1, 0}) {}
    Value(long i) : v_(Number{double(i), -1, 0}) {}
    Value(long long i) : v_(Number{double(i), -1, 0}) {}
    Value(unsigned i) : v_(Number{double(i), -1, 0}) {}
    Value(unsigned long i) : v_(Number{double(i), -1, 0}) {}
    Value(Number n) : v_(n) {}
    Value(Date d) : v_(d) {}
    Value(DateTime t) : v_(t) {}
    Value(bool b) : v_(b) {}
    Value(ArrayRef a) : v_(std::move(a)) {}
    Value(BlockRef b) : v_(std::move(b)) {}
    Value(ObjectRef o) : v_(std::move(o)) {}
    template <class T>
    requires(std::is_base_of_v<Object, T> && !std::is_base_of_v<Block, T>) Value(std::shared_ptr<T> o)
        : v_(ObjectRef(std::move(o))) {}

    static Value number(double d, int len, int dec) {
        return Value(Number{d, std::int16_t(len), std::int16_t(dec)});
    }
    static Value memo(std::string s) {
        Value v(std::move(s));
        v.memo_ = true;
        return v;
    }
    static Value array(Array items = {}) { return Value(std::make_shared<Array>(std::move(items))); }

    Type type() const;
    // VALTYPE letter: "U", "C", "N", "D", "L", "A", "B", "O", "M", "T".
    char valtype() const;

    bool isNil() const { return v_.index() == 0; }
    bool isString() const { return v_.index() == 1; }  // "C" or "M"
    bool isNumber() const { return v_.index() == 2; }
    bool isDate() const { return v_.index() == 3; }
    bool isLogical() const { return v_.index() == 4; }
    bool isArray() const { return v_.index() == 5; }
    bool isBlock() const { return v_.index() == 6; }
    bool isObject() const { return v_.index() == 7; }
    bool isDateTime() const { return v_.index() == 8; }
    bool isMemo() const { return memo_ && isString(); }

    // Accessors. REQUIRES: the value has that type (checked: std::bad_variant_access otherwise).
    const std::string& str() const { return std::get<1>(v_); }
    std::string& str() { return std::get<1>(v_); }
    // The text of a "C" or "M" value; empty for a value of any other type.
    std::string strOrEmpty() const { return isString() ? str() : std::string(); }
    double num() const { return std::get<2>(v_).v; }
    const Number& numInfo() const { return std::get<2>(v_); }
    Date date() const { return std::get<3>(v_); }
    DateTime dateTime() const { return std::get<8>(v_); }
    bool log() const { return std::get<4>(v_); }
    const ArrayRef& arr() const { return std::get<5>(v_); }
    const BlockRef& block() const { return std::get<6>(v_); }
    const ObjectRef& obj() const { return std::get<7>(v_); }
    template <class T>
    std::shared_ptr<T> as() const {
        return isObject() ? std::dynamic_pointer_cast<T>(obj()) : nullptr;
    }

    // Evaluates a code block value with arguments. REQUIRES: isBlock().
    Value eval(std::span<const Value> args = {}) const;
    template <class... A>
    Value operator()(A&&... a) const {
        const Value args[] = {Value(std::forward<A>(a))...};
        return eval(std::span<const Value>(args, sizeof...(A)));
    }
    Value operator()() const { return eval({}); }

    // Identity for objects, arrays and blocks; type and content for the others (texts exactly).
    bool identical(const Value& o) const;

  private:
    std::variant<std::monostate, std::string, Number, Date, bool, ArrayRef, BlockRef, ObjectRef, DateTime> v_;
    bool memo_ = false;
};

// A code block: callable with any number of arguments; keeps its source text ("{|x| ...}" or the
// expression it was compiled from).
class Block : public Object {
  public:
    using Fn = std::function<Value(std::span<const Value>)>;
    explicit Block(std::string text = {}) : text_(std::move(text)) {}
    std::string className() const override { return "CodeBlock"; }
    virtual Value eval(std::span<const Value> args) = 0;
    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }

    // A block implemented in C++ with an optional text form.
    static BlockRef make(Fn fn, std::string text = {});

  private:
    std::string text_;
};

// Shorthand for a block value made from a C++ callable.
inline Value makeBlock(Block::Fn fn, std::string text = {}) {
    return Value(Block::make(std::move(fn), std::move(text)));
}

// Letter-case-blind ASCII comparison of names.
bool equalsIgnoreCase(std::string_view a, std::string_view b);
std::string upperAscii(std::string_view s);

}  // namespace xpp
