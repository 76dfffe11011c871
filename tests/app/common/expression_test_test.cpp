/*
 * Tries out expression texts a user has typed against an open table, and checks which ones pass,
 * what message box a failing one gives and whether the caller's error handler hears of it. The
 * fixture opens a table of one record, so that names such as PRICE resolve as fields of the
 * current area. What the user was told is read back from the message boxes GuiDriver records. A
 * box's answer is queued before the call that raises it, and the boxes are cleared between cases,
 * so that a count belongs to one call.
 */
#include "app/common/expression_test.h"

#include <gtest/gtest.h>

#include "platform/macro/compile.h"
#include "platform/sys/error.h"
#include "platform/value/date.h"
#include "support/gui_driver.h"
#include "table_fixture.h"
#include "test_dirs.h"

using namespace xpp;
using namespace zy;
using xpp::test::GuiDriver;

namespace {

class ExpressionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GuiDriver::clearMessageBoxes();
        file = dir.file("PEOPLE.DBF");
        // One field of each of the types C, N, D and L, so that each key form AddFields builds has
        // a field to come from.
        zytest::makeTable(
            file, {{"NAME", "C", 10, 0}, {"PRICE", "N", 10, 2}, {"BORN", "D", 8, 0}, {"PAID", "L", 1, 0}},
            {{Value("Ann"), Value(1.5), Value(makeDate(1990, 1, 2)), Value(true)}});
        ASSERT_TRUE(dbUseArea(true, "DBFNTX", file, "PEOPLE", true, false));
    }
    zytest::TempDir dir;
    // Declared after dir and therefore destroyed before it, while the folder object is still
    // alive.
    zytest::AreasClosed closeAreas;
    std::string file;
};

// True gives the bare field names; NIL and false both give the key expressions.
std::vector<std::string> fieldItems(const Value& lNoConvert) {
    std::vector<std::string> items;
    AddFields([&](const std::string& item) { items.push_back(item); }, lNoConvert);
    return items;
}

}  // namespace

TEST_F(ExpressionTest, EvaluableExpressionsPassSilently) {
    const Value callerHandler = errorBlock();
    for (const char* text : {"NAME", "PRICE * 2 > 1", "UPPER(NAME) = 'A'", "1"})
        EXPECT_TRUE(TestCondition(text)) << text;
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
    // The same handler as before the calls: TestCondition leaves none of its own behind.
    EXPECT_TRUE(errorBlock().identical(callerHandler));
}

TEST_F(ExpressionTest, ExpressionsThatFailSayCantEvaluate) {
    const Value callerHandler = errorBlock();
    // Four ways to fail: an unknown name, a missing parenthesis, a text added to a number, and an
    // unknown function.
    for (const char* text : {"NAMEE", "UPPER(NAME", "NAME + 1", "NOSUCHFUNC(1)"}) {
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("OK");
        EXPECT_FALSE(TestCondition(text)) << text;
        const auto boxes = GuiDriver::messageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << text;
        EXPECT_EQ(boxes[0].text, "Can't evaluate expression");
        EXPECT_EQ(boxes[0].title, "Error!");
        EXPECT_TRUE(errorBlock().identical(callerHandler));
    }
}

TEST_F(ExpressionTest, AddFieldsListsNamesOrKeyExpressions) {
    EXPECT_EQ(fieldItems(Value(true)),
              (std::vector<std::string>{"NAME [C,10,0]", "PRICE [N,10,2]", "BORN [D,8,0]", "PAID [L,1,0]"}));
    // Only the part before the bracket is converted: PRICE, 10 wide with 2 decimals, becomes
    // STR(PRICE,10,2) and keeps its suffix [N,10,2].
    const std::vector<std::string> keys = {"NAME [C,10,0]", "STR(PRICE,10,2) [N,10,2]", "DTOS(BORN) [D,8,0]",
                                           "IIF(PAID,'Y','N') [L,1,0]"};
    EXPECT_EQ(fieldItems(Value()), keys);
    EXPECT_EQ(fieldItems(Value(false)), keys);
}

TEST_F(ExpressionTest, KeyExpressionsEvaluateInTheTable) {
    for (const auto& item : fieldItems(Value())) {
        // Cuts the description off: "DTOS(BORN) [D,8,0]" leaves "DTOS(BORN)".
        const std::string expression = item.substr(0, item.find(" ["));
        EXPECT_TRUE(TestCondition(expression)) << expression;
    }
}

TEST_F(ExpressionTest, TypedTextsAreCheckedForWhatTheyMustGiveAndTheFirstFailureIsTold) {
    struct Case {
        std::vector<TypedText> texts;
        std::string message;  // "" when they pass
    };
    // An empty While passes. NAME evaluates, yet fails as a condition because it gives a text. In
    // the last case both texts are bad and only With, the first, is told.
    for (const Case& c : {
             Case{{{"For", "PRICE > 1", TextUse::Condition}, {"While", "", TextUse::Condition}}, ""},
             Case{{{"Key", "NAME", TextUse::Key}, {"For", "NAME", TextUse::Condition}},
                  "Can't evaluate expression (For): it does not give a logical value"},
             Case{{{"Key", "NIL", TextUse::Key}},
                  "Can't evaluate expression (Key): it does not give a text, "
                  "number, date or logical value"},
             Case{{{"With", "'Atlantis", TextUse::Value}, {"For", "NAMEX", TextUse::Condition}},
                  "Can't evaluate expression (With)"},
         }) {
        SCOPED_TRACE(c.message);
        GuiDriver::clearMessageBoxes();
        if (!c.message.empty()) GuiDriver::answerNextMessageBox("OK");
        EXPECT_EQ(CheckTypedTexts(c.texts), c.message.empty());
        const auto boxes = GuiDriver::messageBoxes();
        ASSERT_EQ(boxes.size(), c.message.empty() ? 0u : 1u);
        if (!c.message.empty()) {
            EXPECT_EQ(boxes[0].text, c.message);
        }
    }
}

TEST_F(ExpressionTest, ARunStopsAtItsOwnTextsErrorsAndLeavesOthersToTheHandler) {
    int handled = 0;
    // The block counts by reference, so it must be replaced before handled goes out of scope;
    // errorBlock returns the previous handler for that.
    const Value callerHandler = errorBlock(makeBlock([&handled](std::span<const Value> a) -> Value {
        ++handled;
        breakWith(a.empty() ? Value() : a[0]);
    }));
    // The For fails here: the run stops, is told where, and the handler never hears of it.
    const std::string failure =
        RunTypedTexts({{"For", "NAMEX", TextUse::Condition}}, [] { evalMacro("NAMEX"); });
    // The 43 characters end right after the record number; what follows it is left open.
    EXPECT_EQ(failure.substr(0, 43), "Can't evaluate expression (For) on record 1");
    EXPECT_EQ(handled, 0);
    // An error the texts do not make here goes to the handler, and its break passes on.
    EXPECT_THROW(RunTypedTexts({{"For", "PRICE > 1", TextUse::Condition}}, [] { evalMacro("NAME + 1"); }),
                 BreakException);
    // NAME + 1 is none of the typed texts, so its error counts as the caller's own.
    EXPECT_EQ(handled, 1);
    errorBlock(callerHandler);
}
