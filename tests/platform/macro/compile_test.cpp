/*
 * Turns macro texts into blocks, evaluates them and checks the outcome: values, error codes, error
 * objects, captured parameters and writes to fields. Tables of plain results go through
 * expectValues, while run hands back an Outcome whose error is set when the text raised one, so
 * that a failing text can be examined. Tests that touch fields first build a Tables, and tests
 * about error handling put a handler in place with HandlerScope. Syntax errors and unknown
 * functions already come out of compile, before there is a block to evaluate.
 */
#include "platform/macro/compile.h"

#include <gtest/gtest.h>

#include "fake_data_access.h"
#include "macro_test_support.h"
#include "platform/sys/settings.h"
#include "platform/value/convert.h"
#include "platform/value/date.h"

using namespace xpp;
using namespace xpp::testing;

namespace {

// Two areas: 1 PEOPLE (current) and 2 ORDERS.
struct Tables : FakeDataScope {
    // The FakeDataScope base is constructed first, so data is already installed as the evaluator's
    // DataAccess when the areas are opened here. Both areas stay on record 1, so an unqualified
    // NAME reads the Smith row throughout these tests.
    Tables() {
        // NAME is padded to ten characters, which is why NAME == "Smith" is false while NAME =
        // "Smi" is true. AMOUNT carries a width of 10 with 2 decimals, which the STR rows depend
        // on.
        data.open(
            1, "PEOPLE", {"NAME", "DAT", "AMOUNT", "FLAG", "NOTE"},
            {{Value("Smith     "), Value(makeDate(2024, 2, 28)), Value::number(512.5, 10, 2), Value(true),
              Value::memo("a memo")},
             {Value("Jones     "), Value(Date{}), Value::number(-3, 10, 2), Value(false), Value::memo("")}});
        // QTY has width 5 and no decimals, so STR(ORDERS->QTY) must give four blanks and a 4.
        data.open(2, "ORDERS", {"CODE", "QTY"}, {{Value("A1"), Value::number(4, 5, 0)}});
        data.select(1);
    }
};

Value date(int y, int m, int d) {
    return Value(makeDate(y, m, d));
}

}  // namespace

// Powers group from the left, so 2 ** 3 ** 2 is 8 ** 2 = 64 and not 2 ** 9 = 512, and a leading
// minus binds tighter than the power, so -2 ^ 2 is 4. The remainder keeps the sign of the
// dividend: -7 % 3 is -1. Subtracting texts moves the trailing blanks of the left one to the end,
// so "ab  " - "cd" keeps its two blanks after the d.
TEST(Compile, ExpressionTable) {
    Tables t;
    // The = operator compares up to the length of the right text: "abc" = "ab" holds, "ab" = "abc"
    // does not, and an empty right side matches. The ordering operators follow it, so "abc" > "ab"
    // is false because the two count as equal. With == the lengths must agree too, trailing blanks
    // included. The rows with 1/0 and NOSUCHFIELD in a skipped operand or branch would raise if
    // that part were evaluated.
    expectValues({
        // literals
        {"\"abc\"", "abc"},
        {"'say \"hi\"'", "say \"hi\""},
        {"[it's]", "it's"},
        {"12", 12},
        {"1.50", 1.5},
        {".5", 0.5},
        {".T.", true},
        {".f.", false},
        {".y.", true},
        {".N.", false},
        {"nil", Value()},
        {"Nil == NIL", true},
        // arithmetic and precedence
        {"1 + 2 * 3", 7},
        {"(1 + 2) * 3", 9},
        {"2 ** 3 ** 2", 64},
        {"-2 ^ 2", 4},
        {"2 * -3", -6},
        {"- -4", 4},
        {"7 % 3", 1},
        {"-7 % 3", -1},
        {"10 / 4", 2.5},
        {"1 - 2 - 3", -4},
        {"8 / 2 / 2", 2},
        // texts
        {"\"ab\" + \"cd\"", "abcd"},
        {"\"ab  \" - \"cd\"", "abcd  "},
        {"\"   \" - \"x\"", "x   "},
        {"NAME + \"|\"", "Smith     |"},
        {"TRIM(NAME) - \"!\"", "Smith!"},
        // dates
        {"STOD(\"20240228\") + 2", date(2024, 3, 1)},
        {"2 + STOD(\"20240228\")", date(2024, 3, 1)},
        {"STOD(\"20240301\") - 1", date(2024, 2, 29)},
        {"STOD(\"20240301\") - STOD(\"20240228\")", 2},
        {"DAT + 1 > DAT", true},
        // non-exact and exact comparison
        {"\"abc\" = \"ab\"", true},
        {"\"ab\" = \"abc\"", false},
        {"\"abc\" = \"\"", true},
        {"\"abc\" == \"ab\"", false},
        {"\"ab \" == \"ab\"", false},
        {"\"abc\" == \"abc\"", true},
        {"\"abc\" != \"ab\"", false},
        {"\"abc\" <> \"abd\"", true},
        {"\"abc\" # \"ab\"", false},
        {"NAME = \"Smi\"", true},
        {"NAME == \"Smith\"", false},
        {"\"a\" < \"b\"", true},
        {"\"B\" < \"a\"", true},
        {"\"abc\" > \"ab\"", false},
        {"\"abc\" >= \"ab\"", true},
        {"\"ab\" < \"abc\"", true},
        {"1 < 2", true},
        {"2 <= 2", true},
        {"2 >= 3", false},
        {"STOD(\"20240101\") < STOD(\"20240102\")", true},
        {".T. = .T.", true},
        {".F. < .T.", true},
        {"NIL = 1", false},
        {"1 != NIL", true},
        // $
        {"\"b\" $ \"abc\"", true},
        {"\"d\" $ \"abc\"", false},
        {"\"NTX\" $ UPPER(\"dbfntx\")", true},
        {"\"a\" $ \"xa\" == .T.", true},
        // logic, short-circuit
        {".T. .AND. .F.", false},
        {".F. .OR. .T.", true},
        {".F. .AND. 1/0 = 0", false},
        {".T. .OR. NOSUCHFIELD", true},
        {"!.T.", false},
        {".NOT. 1 = 2", true},
        {"!NAME = \"Jones\"", true},
        {"1 = 1 .AND. !.F. .OR. .F.", true},
        {"IIF(.T., \"y\", 1/0)", "y"},
        {"IF(1 > 2, \"a\", \"b\")", "b"},
        {"iif(FLAG, 'Y', 'N')", "Y"},
        // fields and aliases
        {"AMOUNT > 500 .AND. FLAG", true},
        {"UPPER(NAME)+DTOS(DAT)", "SMITH     20240228"},
        {"people->name", "Smith     "},
        {"FIELD->AMOUNT * 2", 1025},
        {"ORDERS->QTY * 2", 8},
        {"(2)->CODE", "A1"},
        {"(\"orders\")->CODE", "A1"},
        {"ORDERS->(RECNO() + QTY)", 5},
        {"ORDERS->(CODE) + NAME", "A1Smith     "},
        {"VALTYPE(NOTE)", "M"},
        {"NOTE + \"!\"", "a memo!"},
        // lists
        {"(1, 2, 3)", 3},
        {"LEN({1, , \"x\"})", 3},
    });
}

// STR without a width uses the one its number carries. AMOUNT fills its 10 places, whereas
// literals and computed numbers here get ten places for the integer part plus the point and the
// decimals: 1.5 takes 10 + 1 + 1 = 12 and AMOUNT + 1 takes 10 + 1 + 2 = 13. A product adds the
// decimals of its factors, so 1.5 * 1.5 shows two. A number too wide for the requested width turns
// into asterisks.
TEST(Compile, NumbersCarryTheirWidthForStr) {
    Tables t;
    expectValues({
        {"STR(AMOUNT)", "    512.50"},
        {"STR(ORDERS->QTY)", "    4"},
        {"STR(71)", "        71"},
        {"STR(1.5)", "         1.5"},
        {"STR(AMOUNT + 1)", "       513.50"},
        {"STR(10 / 4)", "         2.50"},
        {"STR(1.25 * 2)", "         2.50"},
        {"STR(1.5 * 1.5)", "         2.25"},
        {"STR(3.14159, 6, 2)", "  3.14"},
        {"STR(-5, 3)", " -5"},
        {"STR(12345, 3)", "***"},
        {"STRZERO(AMOUNT, 8, 1)", "000512.5"},
    });
}

// Remainder and division by zero have different codes: 5 % 0 gives XPP_ERR_NUM_INVALID, while 1/0
// and MOD(5, 0) give XPP_ERR_ZERODIV. Doubling a quote is no escape, so 'it''s' reads as two
// literals side by side and is a syntax error.
TEST(Compile, BadTextsRaiseTheirErrorCodes) {
    Tables t;
    // 300 balanced pairs of parentheses around a 1: correct in form, yet expected to be refused as
    // a syntax error because of the nesting depth.
    std::string deep(300, '(');
    deep += "1" + std::string(300, ')');
    // A sum of 3001 ones without any parentheses, to show that a long chain of operators is
    // refused as well as deep nesting.
    std::string chain = "1";
    for (int i = 0; i < 3000; ++i) chain += "+1";
    struct Case {
        std::string text;
        int genCode;
    } cases[] = {
        {"", XPP_ERR_SYNTAX},
        {"   ", XPP_ERR_SYNTAX},
        {"(1 + 2", XPP_ERR_SYNTAX},
        {"1 + 2)", XPP_ERR_SYNTAX},
        {"UPPER(NAME", XPP_ERR_SYNTAX},
        {"\"abc", XPP_ERR_SYNTAX},
        {"'abc", XPP_ERR_SYNTAX},
        {"[abc", XPP_ERR_SYNTAX},
        {"'it''s'", XPP_ERR_SYNTAX},
        {"1 +", XPP_ERR_SYNTAX},
        {"1 2", XPP_ERR_SYNTAX},
        {".X.", XPP_ERR_SYNTAX},
        {"1 := 2", XPP_ERR_SYNTAX},
        {"{|x| x", XPP_ERR_SYNTAX},
        {"{|a, a| a}", XPP_ERR_SYNTAX},
        {"IIF(.T., 1)", XPP_ERR_SYNTAX},
        {"NAME[1]", XPP_ERR_SYNTAX},
        {"@NAME", XPP_ERR_SYNTAX},
        {"&NAME", XPP_ERR_SYNTAX},
        {"a : b", XPP_ERR_SYNTAX},
        {"FIELD->(1)", XPP_ERR_SYNTAX},
        {"5++", XPP_ERR_SYNTAX},
        {deep, XPP_ERR_SYNTAX},
        {chain, XPP_ERR_SYNTAX},
        {"NOSUCHFN(1)", XPP_ERR_NOFUNC},
        {"UPPER(NOSUCHFN())", XPP_ERR_NOFUNC},
        {"1/0", XPP_ERR_ZERODIV},
        {"5 % 0", XPP_ERR_NUM_INVALID},
        {"MOD(5, 0)", XPP_ERR_ZERODIV},
        {"1 + 'a'", XPP_ERR_ARG_TYPE},
        {"NAME + AMOUNT", XPP_ERR_ARG_TYPE},
        {"UPPER(1)", XPP_ERR_ARG_TYPE},
        {"SUBSTR(NAME, '1')", XPP_ERR_ARG_TYPE},
        {"IIF(1, 2, 3)", XPP_ERR_ARG_TYPE},
        {".T. .AND. 1", XPP_ERR_ARG_TYPE},
        {"!1", XPP_ERR_ARG_TYPE},
        {"\"a\" < 1", XPP_ERR_ARG_TYPE},
        {"DATE() + \"x\"", XPP_ERR_ARG_TYPE},
        {"-\"x\"", XPP_ERR_ARG_TYPE},
        {"{1} = {1}", XPP_ERR_ARG_TYPE},
        {"NOSUCHFIELD", XPP_ERR_NOFIELD},
        {"PEOPLE->NOSUCHFIELD", XPP_ERR_NOFIELD},
        {"FIELD->CODE", XPP_ERR_NOFIELD},
        {"NOALIAS->NAME", XPP_ERR_NOALIAS},
        {"NOALIAS->(RECNO())", XPP_ERR_NOALIAS},
        {"(7)->NAME", XPP_ERR_NOALIAS},
        {"(.T.)->NAME", XPP_ERR_ARG_TYPE},
        {"SPACE(10 ** 12)", XPP_ERR_MEMORY},
        {"REPLICATE('ab', 2 * 10 ** 9)", XPP_ERR_MEMORY},
        {"10 ** 400", XPP_ERR_NUM_OVERFLOW},
        {"LOG(0)", XPP_ERR_NUM_OVERFLOW},
        {"STOD('99991231') + 1", XPP_ERR_NUM_OVERFLOW},
    };
    for (const auto& c : cases) {
        // Outcome holds either a value or an error. The ASSERT ends the test at the first text
        // that raises nothing, since the checks after it dereference o.error. Cutting the text to
        // 60 characters keeps the messages for deep and chain readable.
        Outcome o = run(c.text);
        ASSERT_TRUE(o.error) << c.text.substr(0, 60) << " gave " << show(o.value);
        EXPECT_EQ(o.error->genCode, c.genCode) << c.text.substr(0, 60);
        EXPECT_FALSE(o.error->description.empty()) << c.text.substr(0, 60);
    }
}

// What operation holds depends on the failure: the operator for arithmetic, the function name for
// an unknown function, the whole text for a syntax error, and the bare field or alias name for a
// failed lookup.
TEST(Compile, ErrorObjectsNameTheOperationAndArguments) {
    Tables t;
    Outcome o = run("7 % 0");
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->operation, "%");
    ASSERT_TRUE(o.error->args.isArray());
    // Both operands must be there, in source order, before the elements are read by index below.
    ASSERT_EQ(o.error->args.arr()->size(), 2u);
    EXPECT_EQ((*o.error->args.arr())[0].num(), 7);
    EXPECT_EQ((*o.error->args.arr())[1].num(), 0);
    // A substitutable error lets the handler's answer take the place of the failed operation,
    // which the next test uses with 7 % 0 + 1.
    EXPECT_TRUE(o.error->canSubstitute);
    EXPECT_EQ(o.error->description,
              "Invalid numeric value (e.g. 3 % 0 or float number is too large for array index)");

    o = run("1 / 0");
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->operation, "/");
    EXPECT_EQ(o.error->description, "Division by zero");

    o = run("NOSUCHFN(1)");
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->operation, "NOSUCHFN");
    EXPECT_EQ(o.error->description, "Function is not declared");

    o = run("UPPER(NAME");
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->description, "Syntax error in macro expression");
    EXPECT_EQ(o.error->operation, "UPPER(NAME");

    // The alias exists and the field does not, so operation names the field alone, without the
    // PEOPLE-> in front.
    o = run("PEOPLE->NOSUCH");
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->operation, "NOSUCH");
    EXPECT_EQ(o.error->description, "Unknown symbol for database field");

    o = run("NOALIAS->NAME");
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->operation, "NOALIAS");
    EXPECT_EQ(o.error->description, "Unknown symbol for alias");
}

// The application's handler answers 0 for division and remainder by zero; evaluation goes on with it.
TEST(Compile, SubstitutedZeroContinuesTheEvaluation) {
    Tables t;
    int calls = 0;
    // Captures calls by reference, so the count covers errors raised in separate evaluations.
    HandlerScope h(makeBlock([&](std::span<const Value> a) -> Value {
        auto e = a[0].as<Error>();
        ++calls;
        if (e->genCode == XPP_ERR_ZERODIV) return 0;
        // The code for an invalid number can stand for more than a remainder by zero, so the
        // operation is checked for a percent sign before 0 is given as the answer.
        if (e->genCode == XPP_ERR_NUM_INVALID && e->operation.find('%') != std::string::npos) return 0;
        // Leaves by throwing BreakException, which is why the lambda needs no return after it.
        breakWith(a[0]);
    }));
    // The 0 replaces just the failed division, and the rest of the expression goes on: 0 + 5 = 5.
    // In the same way the next two lines give 0 + 1 and 0 + 2.
    EXPECT_EQ(compile("1/0 + 5")->eval({}).num(), 5);
    EXPECT_EQ(compile("7 % 0 + 1")->eval({}).num(), 1);
    EXPECT_EQ(compile("MOD(7, 0) + 2")->eval({}).num(), 2);
    // One call for each of the three substitutions. This must stand before the type error below,
    // which goes through the handler too.
    EXPECT_EQ(calls, 3);
    EXPECT_THROW(compile("1 + 'a'")->eval({}), BreakException);
}

// The three scopes cover the possible answers to a compile error: a block, which compile returns
// in place of its own; a value that is no block, which is not accepted; and no handler at all.
TEST(Compile, CompileErrorBreaksUnlessTheHandlerSubstitutesABlock) {
    BlockRef fallback =
        Block::make([](std::span<const Value>) { return Value("fallback"); }, "{|| 'fallback'}");
    {
        HandlerScope h(makeBlock([&](std::span<const Value>) -> Value { return Value(fallback); }));
        // Compares references, so compile must return the very block the handler gave, not an
        // equal one.
        EXPECT_EQ(compile("1 +"), fallback);
    }
    {
        HandlerScope h(makeBlock([&](std::span<const Value>) -> Value { return Value(0); }));
        EXPECT_THROW(compile("1 +"), BreakException);
    }
    {
        HandlerScope h(Value{});
        // No eval is called here: the unknown function has to be found while compiling.
        EXPECT_THROW(compile("NOSUCHFN()"), BreakException);
    }
}

// A compiled expression reports its own text, and a block literal reports the literal without the
// blanks around it.
TEST(Compile, BlocksKeepTheirSourceText) {
    Tables t;
    EXPECT_EQ(compile("UPPER(NAME)")->text(), "UPPER(NAME)");
    BlockRef b = compile("  {|x| x + 1}  ");
    EXPECT_EQ(b->text(), "{|x| x + 1}");
    EXPECT_EQ(Value(b)(41).num(), 42);
    // Mixed case, spacing and the nested assignment must come back exactly as written, not rebuilt
    // from the parsed form.
    const char* link = "{|x| IIf(x==NIL, PEOPLE->NAME, PEOPLE->NAME := x)}";
    EXPECT_EQ(compile(link)->text(), link);
    // The outer call returns the inner block with x captured as 1, so calling it with 2 gives 3.
    // Its text is the inner literal alone, cut out of the outer source.
    Value inner = Value(compile("{|x| {|y| x + y}}"))(1);
    ASSERT_TRUE(inner.isBlock());
    EXPECT_EQ(inner.block()->text(), "{|y| x + y}");
    EXPECT_EQ(inner(2).num(), 3);
}

TEST(Compile, NestedBlocksKeepACopyOfTheParametersAroundThem) {
    // Three levels: the innermost block reads the outermost parameter after the outer calls returned.
    Value three = Value(compile("{|a| {|b| {|c| a + b + c}}}"))(100);
    // 100 + 20 + 3: the innermost block needs a, which it can reach only if the middle block
    // captured it as well.
    EXPECT_EQ(three(20)(3).num(), 123);
    // Each block made from the literal has its own copy, taken when it was made; its assignments persist
    // in that copy from call to call.
    Value counterOf = Value(compile("{|n| {|step| n := n + step}}"));
    // One literal, two blocks: c1 starts from n = 10 and c2 from n = 100.
    Value c1 = counterOf(10), c2 = counterOf(100);
    // The first call stores 10 + 1 = 11 in c1's copy and the second adds 1 to that. c2 still
    // starts from 100 and gives 105, so nothing leaked from one copy to the other.
    EXPECT_EQ(c1(1).num(), 11);
    EXPECT_EQ(c1(1).num(), 12);
    EXPECT_EQ(c2(5).num(), 105);
    // Two blocks from the same call, each with its own x. Setting x to 5 through the second leaves
    // the first reading 1.
    Value pair = Value(compile("{|x| {{|| x}, {|v| x := v}}}"))(1);
    (*pair.arr())[1](5);
    EXPECT_EQ((*pair.arr())[0]().num(), 1);
    // A block stored in the parameter it captured: no reference cycle keeps either alive.
    std::weak_ptr<Block> inner;
    {
        // The block is made before the assignment takes effect, so its copy of x holds 0. The
        // parameter then receives the block, and the last item of the list returns it.
        Value self = Value(compile("{|x| x := {|| x}, x}"))(0);
        ASSERT_TRUE(self.isBlock());
        EXPECT_EQ(self().num(), 0);
        // A weak reference does not keep the block alive. Once self goes out of scope it must be
        // expired, which would fail if the block held itself through a shared x.
        inner = self.block();
    }
    EXPECT_TRUE(inner.expired());
    // Missing arguments are NIL, extra ones are ignored.
    EXPECT_TRUE(Value(compile("{|a, b| b == NIL}"))(1).log());
    EXPECT_EQ(Value(compile("{|a| a}"))(1, 2).num(), 1);
    EXPECT_TRUE(Value(compile("{||}"))().isNil());
}

TEST(Compile, AssignmentToParametersFieldsAndAliasFields) {
    Tables t;
    // An assignment is an expression whose value is what was assigned, so the call returns the new
    // name as well as storing it.
    Value set = Value(compile("{|v| NAME := v}"));
    EXPECT_EQ(set("Brown").str(), "Brown");
    EXPECT_EQ(t.data.area(1)->records[0][0].str(), "Brown");

    Value(compile("{|v| ORDERS->QTY := v}"))(9);
    EXPECT_EQ(t.data.area(2)->records[0][1].num(), 9);
    // Writing through an alias must leave the current area as it was.
    EXPECT_EQ(t.data.selected(), 1);

    // The items of the list run in order. FIELD-> means the current area, so FLAG is written in
    // area 1 although the item before it wrote to area 2.
    Value(compile("{|v| (2)->CODE := v, FIELD->FLAG := .F.}"))("B2");
    EXPECT_EQ(t.data.area(2)->records[0][0].str(), "B2");
    EXPECT_FALSE(t.data.area(1)->records[0][3].log());

    // n becomes 4 * 2 = 8 in the first item, and the second gives 8 + 1 = 9.
    EXPECT_EQ(Value(compile("{|n| n := n * 2, n + 1}"))(4).num(), 9);
    // Starting at 1, n++ leaves 2, ++n leaves 3, and n-- gives the value before the decrement, 3.
    EXPECT_EQ(Value(compile("{|n| n++, ++n, n--}"))(1).num(), 3);
    // The postfix form works on a field too: the old 512.5 is the result and 513.5 is stored.
    EXPECT_EQ(compile("AMOUNT++")->eval({}).num(), 512.5);
    EXPECT_EQ(t.data.area(1)->records[0][2].num(), 513.5);

    // Assigning to a name that is neither a field nor a known variable raises; it does not create
    // a variable.
    Outcome o = run("NOSUCHFIELD := 1");
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->genCode, XPP_ERR_NOFIELD);
}

TEST(Compile, TheEditLinkReadsAndWritesThroughAnApplicationFunction) {
    Tables t;
    std::vector<std::string> written;
    // Receives the target as text and stores the value by building an assignment, here
    // PEOPLE->NAME := 'Miller', and evaluating it. This runs a second macro while the block that
    // called the function is still being evaluated.
    registerFunction("WriteField", [&](std::span<const Value> a) -> Value {
        written.push_back(a[0].str() + "=" + a[1].str());
        evalMacro(a[0].str() + " := '" + a[1].str() + "'");
        return a[1];
    });
    Value link = Value(compile("{|x| IIf(x==Nil,PEOPLE->NAME,WriteField('PEOPLE->NAME',x)) }"));
    // Without an argument x is NIL, so IIf takes the reading branch and WriteField must not run;
    // the size check below would count a call made here.
    EXPECT_EQ(link().str(), "Smith     ");
    EXPECT_EQ(link("Miller").str(), "Miller");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], "PEOPLE->NAME=Miller");
    EXPECT_EQ(link().str(), "Miller");
}

TEST(Compile, FunctionsAreOnlyTheLibraryAndRegisteredOnes) {
    // Registered in mixed case, then looked up in lower case and called in upper case: function
    // names ignore case.
    registerFunction("ZyTestTwice", [](std::span<const Value> a) -> Value { return a[0].num() * 2; });
    EXPECT_TRUE(isFunction("zytesttwice"));
    EXPECT_EQ(evalMacro("ZYTESTTWICE(21)").num(), 42);
    // IIF and IF count as functions here, although their branches are evaluated selectively.
    for (const char* name : {"UPPER", "dtos", "SubStr", "IIF", "if", "RECNO", "ORDKEY", "TRANSFORM"})
        EXPECT_TRUE(isFunction(name)) << name;
    // Nothing that touches files, processes, the environment or the GUI is reachable from expressions.
    for (const char* name :
         {"FERASE", "FRENAME", "FOPEN",      "FCREATE",  "MEMOWRIT",  "MEMOREAD",    "FILE", "RUN",
          "GETENV", "SETENV",  "DIRECTORY",  "DBCREATE", "DBUSEAREA", "DBCLOSEAREA", "QUIT", "ERRORBLOCK",
          "EVAL",   "MSGBOX",  "CONFIRMBOX", "SET",      "DBDELETE",  "DBSKIP"}) {
        EXPECT_FALSE(isFunction(name)) << name;
        // The call is tried as well as the lookup, so that isFunction and the compiler cannot
        // disagree on what exists.
        Outcome o = run(std::string(name) + "(\"x\")");
        ASSERT_TRUE(o.error) << name;
        EXPECT_EQ(o.error->genCode, XPP_ERR_NOFUNC) << name;
    }
}

TEST(Compile, PublicVariablesAreReadAndAssignedByName) {
    Tables t;
    setPublic("zyTestCount", 5);
    setPublic("ZYSHADOWED", "public");
    EXPECT_TRUE(hasPublic("ZYTESTCOUNT"));
    EXPECT_EQ(evalMacro("ZYTESTCOUNT + 1").num(), 6);
    // Works because the public already exists; the same form with an unknown name raises
    // XPP_ERR_NOFIELD.
    evalMacro("zytestcount := 9");
    EXPECT_EQ(getPublic("ZyTestCount").num(), 9);
    // Area 4 has a field with the same name as a public, so the meaning of the name changes with
    // the selected area.
    t.data.open(4, "SHADOW", {"ZYSHADOWED"}, {{Value("field")}});
    t.data.select(4);
    EXPECT_EQ(evalMacro("ZYSHADOWED").str(), "field");  // a field hides a public of its name
    t.data.select(1);
    EXPECT_EQ(evalMacro("ZYSHADOWED").str(), "public");
    // An unknown public reads as NIL without an error, so hasPublic is needed to tell it from one
    // that holds NIL.
    EXPECT_TRUE(getPublic("NOSUCHPUBLICZY").isNil());
    EXPECT_FALSE(hasPublic("NOSUCHPUBLICZY"));
}

TEST(Compile, EvalMacroGivesABlockLiteralItselfAndTheValueOfAnExpression) {
    Value b = evalMacro("{|x| x * 3}");
    ASSERT_TRUE(b.isBlock());
    EXPECT_EQ(b(2).num(), 6);
    // A block literal followed by a further item is a list, not a lone literal, so it is evaluated
    // and gives its last item, 4.
    EXPECT_EQ(evalMacro("{|x| x * 3}, 4").num(), 4);
    EXPECT_TRUE(evalMacro("{1, 2}").isArray());
}

// U stands for NIL or a failure during evaluation, UE for a text that does not compile, and UI for
// a call of a registered function, which TYPE must answer without making the call.
TEST(Compile, TypeTellsTheTypeWithoutRaising) {
    Tables t;
    registerFunction("ZyTestSideEffect", [](std::span<const Value>) -> Value {
        ADD_FAILURE() << "TYPE ran an application function";
        return {};
    });
    // Breaks on whatever error reaches it, so if TYPE let one through, evalMacro would throw
    // instead of returning a type.
    Value handler = makeBlock([](std::span<const Value> a) -> Value { breakWith(a[0]); });
    HandlerScope h(handler);
    struct Case {
        const char* text;
        const char* type;
    } cases[] = {
        {"TYPE('NAME')", "C"},
        {"TYPE('AMOUNT')", "N"},
        {"TYPE('DAT')", "D"},
        {"TYPE('FLAG')", "L"},
        {"TYPE('NOTE')", "M"},
        {"TYPE('{1}')", "A"},
        {"TYPE('{|| 1}')", "B"},
        {"TYPE('NIL')", "U"},
        {"TYPE('NOSUCHFIELD')", "U"},
        {"TYPE('1/0')", "U"},
        {"TYPE('1 +')", "UE"},
        {"TYPE('NOSUCHFN()')", "UE"},
        {"TYPE('ZYTESTSIDEEFFECT()')", "UI"},
    };
    for (const auto& c : cases) EXPECT_EQ(evalMacro(c.text).str(), c.type) << c.text;
    // The same handler must be in place afterwards, whatever TYPE did to keep errors from it.
    EXPECT_TRUE(errorBlock().identical(handler));
}
