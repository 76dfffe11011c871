// Helpers for the expression tests: evaluate a text and catch the error it raises.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "platform/macro/compile.h"
#include "platform/sys/error.h"
#include "platform/value/convert.h"

namespace xpp::testing {

// Installs an error handler for one test and restores the previous one.
struct HandlerScope {
    Value old;
    explicit HandlerScope(Value h) : old(errorBlock(std::move(h))) {}
    ~HandlerScope() { errorBlock(old); }
};

// The error object that ended an evaluation with a break, if any.
struct Outcome {
    Value value;
    ErrorRef error;  // set when the text broke with an error object
};

// Compiles and evaluates `text` under a handler that breaks with the error object.
inline Outcome run(const std::string& text) {
    HandlerScope h(makeBlock([](std::span<const Value> a) -> Value { breakWith(a[0]); }));
    Outcome o;
    try {
        o.value = compile(text)->eval({});
    } catch (const BreakException& b) {
        o.error = b.value().as<Error>();
    }
    return o;
}

// Same type letter and value (numbers within 1e-9, texts exactly).
inline bool sameValue(const Value& a, const Value& b) {
    if (a.valtype() != b.valtype()) return false;
    if (a.isNumber()) return std::fabs(a.num() - b.num()) < 1e-9;
    return a.identical(b);
}

inline std::string show(const Value& v) {
    return std::string(1, v.valtype()) + ":" + var2char(v);
}

struct ValueCase {
    const char* text;
    Value expected;
};

inline void expectValues(std::initializer_list<ValueCase> cases) {
    for (const auto& c : cases) {
        Outcome o = run(c.text);
        ASSERT_FALSE(o.error) << c.text << " raised " << o.error->genCode << " " << o.error->description;
        EXPECT_TRUE(sameValue(o.value, c.expected))
            << c.text << " gave " << show(o.value) << ", expected " << show(c.expected);
    }
}

// Evaluates `text` and checks that it raises `genCode`.
inline void expectError(const std::string& text, int genCode) {
    Outcome o = run(text);
    ASSERT_TRUE(o.error) << text.substr(0, 60) << " gave " << show(o.value);
    EXPECT_EQ(o.error->genCode, genCode) << text.substr(0, 60);
}

}  // namespace xpp::testing
