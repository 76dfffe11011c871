/*
 * Checks the program's error handler: which errors it answers silently, which box it shows for
 * others, and what the answer does to the failing operation. The outcome is a returned value, a
 * break that carries the error object, or the end of the program with a log. Paths that end the
 * program run in child scenarios and are judged by their records; the others run in this process.
 * Box answers are queued before the error is raised. The handler and the application type are
 * shared by the whole process, so tests that change them put them back.
 */
#include "app/common/error_sys.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/common/app_type.h"
#include "child_records.h"
#include "platform/gui/app_focus.h"
#include "platform/macro/compile.h"
#include "platform/sys/os_error.h"
#include "platform/value/text.h"
#include "support/child_process.h"
#include "support/gui_breaking_button.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"
#include "support/gui_kit.h"
#include "test_dirs.h"

using namespace xpp;
using xpp::test::GuiDriver;
using zy::StandardEH;

namespace {

// Installs the program's handler for one test and puts the previous one back.
struct ProgramHandler {
    // A member initialiser runs before the constructor body, so this holds the handler that was in
    // place before ErrorSys installs its own. Reading it after that call would make the destructor
    // restore the wrong one.
    Value previous = errorBlock();
    ProgramHandler() {
        GuiDriver::clearMessageBoxes();
        zy::ErrorSys();
    }
    // Besides the handler, the default block and the break teller are cleared, so that a later
    // test in this process does not run with them.
    ~ProgramHandler() {
        errorBlock(previous);
        setDefaultErrorBlock(Value());
        setBreakTeller({});
    }
};

// Button captions in a fixed order: the window system decides the order it shows them in.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Subcode 7 and these texts are what the box tests look for, as in "BASE/7" and "Operation : op".
// Mind the order: canRetry comes before canDefault here, while the case table for buttons and
// icons lists them the other way round.
ErrorRef errorOf(int genCode, bool canRetry, bool canDefault, int severity = XPP_ES_ERROR) {
    auto e = makeError(genCode, 7, "Something failed", "op");
    e->canRetry = canRetry;
    e->canDefault = canDefault;
    e->severity = severity;
    return e;
}

}  // namespace

namespace failing {

int raiseLine = 0;

// The box must list this function and callerOfRaise by name, so both need their own stack frame.
// The empty asm between the call and the return stops the call from becoming a tail call.
[[gnu::noinline]] RaiseAnswer raiseIt(const ErrorRef& e) {
    // The sum is the line of the raise call just below, which the box must show in brackets.
    // Nothing may be put between the two lines, or the expected number is wrong.
    raiseLine = __LINE__ + 1;
    RaiseAnswer a = raise(e);
    asm volatile("");
    return a;
}

[[gnu::noinline]] RaiseAnswer callerOfRaise(const ErrorRef& e) {
    RaiseAnswer a = raiseIt(e);
    asm volatile("");
    return a;
}

}  // namespace failing

// With / or % and a zero as second argument the answer is 0, also when the error comes as
// XPP_ERR_NUM_INVALID. A failed open with system code 32 and a failed append lock give false,
// provided the error can default. The handler is called directly, so no installed error block is
// needed.
TEST(StandardEH, SilentAnswers) {
    struct Case {
        int genCode;
        std::string operation;
        Value args;
        int osCode;
        bool canDefault;
        Value answer;
    } cases[] = {
        {XPP_ERR_ZERODIV, "/", Value::array({Value(1), Value(0)}), 0, false, Value(0)},
        {XPP_ERR_NUM_INVALID, "%", Value::array({Value(7), Value(0)}), 0, false, Value(0)},
        {XPP_ERR_NUM_INVALID, "/", Value::array({Value(7), Value(0)}), 0, false, Value(0)},
        {XPP_ERR_OPEN, "DbUseArea", Value(), 32, true, Value(false)},
        {XPP_ERR_APPENDLOCK, "DbAppend", Value(), 0, true, Value(false)},
    };
    GuiDriver::clearMessageBoxes();
    for (const auto& c : cases) {
        auto e = makeError(c.genCode, 0, "x", c.operation, c.args);
        e->osCode = c.osCode;
        e->canDefault = c.canDefault;
        EXPECT_TRUE(StandardEH(e).identical(c.answer)) << c.genCode;
    }
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
}

// Each row takes a silent case and spoils one condition: a divisor of 3, the operation +, no
// default, or system code 5 in place of 32. Retry makes the handler return true, which no silent
// case does, so the two ways cannot be confused.
TEST(StandardEH, ErrorsThatMissASilentRuleShowTheBox) {
    struct Case {
        int genCode;
        std::string operation;
        Value args;
        int osCode;
        bool canDefault;
    } cases[] = {
        {XPP_ERR_NUM_INVALID, "%", Value::array({Value(7), Value(3)}), 0, false},
        {XPP_ERR_NUM_INVALID, "+", Value::array({Value(7), Value(0)}), 0, false},
        {XPP_ERR_OPEN, "DbUseArea", Value(), 32, false},
        {XPP_ERR_OPEN, "DbUseArea", Value(), 5, true},
        {XPP_ERR_APPENDLOCK, "DbAppend", Value(), 0, false},
    };
    for (const auto& c : cases) {
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("Retry");
        auto e = makeError(c.genCode, 0, "x", c.operation, c.args);
        e->osCode = c.osCode;
        e->canDefault = c.canDefault;
        e->canRetry = true;
        EXPECT_TRUE(StandardEH(e).identical(Value(true))) << c.genCode;
        ASSERT_EQ(GuiDriver::messageBoxes().size(), 1u) << c.genCode;
        const std::string text = GuiDriver::messageBoxes()[0].text;
        if (c.osCode == 5) {
            EXPECT_NE(text.find("\rOperating system error : 5\r" + dosErrorMessage(5) + "\r"),
                      std::string::npos)
                << text;
        } else if (c.osCode == 0) {
            EXPECT_EQ(text.find("Operating system error"), std::string::npos);
        }
    }
}

TEST(StandardEH, ProgramHandlerAnswersZeroForDivisionAndRemainderByZero) {
    ProgramHandler handler;
    struct Case {
        const char* expression;
        double value;
    } cases[] = {{"10 / 0", 0}, {"10 % 0", 0}, {"1 + 7 % 0", 1}, {"(5 / 0) * 3 + 2", 2}};
    for (const auto& c : cases) {
        // Only the failing part of the expression is replaced: in "1 + 7 % 0" the remainder
        // becomes 0 and the sum 1, and "(5 / 0) * 3 + 2" goes on as 0 * 3 + 2 = 2.
        const Value v = evalMacro(c.expression);
        ASSERT_TRUE(v.isNumber()) << c.expression;
        EXPECT_EQ(v.num(), c.value) << c.expression;
    }
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
}

TEST(StandardEH, ADamagedFileNoAnswerGetsPastIsToldAndEndsTheCommandNotTheProgram) {
    ProgramHandler handler;
    struct Case {
        int genCode;
        const char* file;
        bool canDefault;
        std::string told;  // "": the error box as for any other error
    } cases[] = {
        {XPP_ERR_CORRUPT, "/data/cust.cdx", false,
         "/data/cust.cdx is damaged: Index entry names record 9 of a table of 3 records\nDelete "
         "/data/cust.cdx "
         "and make its index again from the table, or restore both from a backup. The command stopped "
         "there."},
        {XPP_ERR_READ, "/data/cust.dbf", false,
         "/data/cust.dbf is damaged: Index entry names record 9 of a table of 3 records\nRestore "
         "/data/cust.dbf "
         "from a backup. The command stopped there."},
        // An answer that gets past it (Ignore): the error box, as for any other error.
        {XPP_ERR_CORRUPT, "/data/cust.fpt", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox(c.told.empty() ? "Cancel" : "OK");
        // This answer is for the row with canDefault: its Cancel opens a second box that asks
        // about leaving the program, and No turns that into a break. The told rows must show one
        // box and then break without asking.
        GuiDriver::answerNextMessageBox("No");
        auto e = makeError(c.genCode, 0, "Index entry names record 9 of a table of 3 records", "ORDKEY");
        e->fileName = c.file;
        e->canDefault = c.canDefault;
        bool broke = false;
        try {
            StandardEH(e);
        } catch (const BreakException& b) {
            broke = b.value().identical(Value(e));
        }
        const auto boxes = GuiDriver::messageBoxes();
        ASSERT_GE(boxes.size(), 1u);
        if (!c.told.empty()) {
            EXPECT_TRUE(broke);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.told);
        } else {
            EXPECT_EQ(boxes[0].title, "Xbase++ Error Message");
        }
    }
}

// Both flags give Abort, Retry and Ignore; retry alone gives Retry and Cancel; default alone gives
// OK and Cancel. Severities 2 and 3 bring the stop icon, 1 the warning icon, and 0 and 4 the
// information icon, while the text starts with Error from severity 2 upward.
TEST(StandardEH, BoxButtonsAndIconFollowTheErrorObject) {
    struct Case {
        bool canDefault, canRetry;
        int severity;
        std::vector<std::string> buttons;
        int icon;  // QMessageBox::Icon: 1 information, 2 warning (exclamation), 3 critical (stop)
        std::string answer;
        Value result;
    } cases[] = {
        {true, true, 3, {"Abort", "Retry", "Ignore"}, 3, "Retry", Value(true)},
        {true, true, 2, {"Abort", "Retry", "Ignore"}, 3, "Ignore", Value(false)},
        {false, true, 1, {"Retry", "Cancel"}, 2, "Retry", Value(true)},
        {true, false, 0, {"OK", "Cancel"}, 1, "Cancel", Value()},
        {true, true, 4, {"Abort", "Retry", "Ignore"}, 1, "Ignore", Value(false)},
    };
    ProgramHandler handler;
    for (const auto& c : cases) {
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox(c.answer);
        if (c.answer == "Cancel") GuiDriver::answerNextMessageBox("No");
        auto e = errorOf(XPP_ERR_ARG_VALUE, c.canRetry, c.canDefault, c.severity);
        // Cancel followed by No breaks out of the handler, so nothing is assigned and the result
        // stays NIL, as that row expects.
        Value result;
        try {
            result = StandardEH(e);
        } catch (const BreakException& b) {
            EXPECT_TRUE(b.value().identical(Value(e)));
        }
        EXPECT_TRUE(result.identical(c.result)) << c.answer;
        const auto boxes = GuiDriver::messageBoxes();
        ASSERT_GE(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Xbase++ Error Message");
        EXPECT_EQ(sorted(boxes[0].buttons), sorted(c.buttons));
        EXPECT_EQ(boxes[0].icon, c.icon) << c.severity;
        const std::string expectedStart =
            std::string(c.severity > 1 ? "Error " : "Warning ") +
            "BASE/7\rDescription : Something failed\rOperation : op\rThread ID : ";
        EXPECT_EQ(boxes[0].text.rfind(expectedStart, 0), 0u) << boxes[0].text;
    }
}

// The button's action ends in a break that carries an error, and told says whether the user has
// already seen that error. An untold one needs a box, with OK as its sole button although the
// error itself allows both retry and default.
TEST(ErrorSys, AnActionThatABreakNobodyToldOfEndsShowsItsErrorAsTheHandlerDoesWithOKAlone) {
    ProgramHandler handler;
    test::DialogScope dlg;
    const auto button = createControl<test::BreakingButton>(dlg.area(), {10, 10}, {80, 24});
    struct Case {
        const char* what;
        bool told;
    } cases[] = {{"the handler's Cancel", true}, {"nobody told", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuiDriver::clearMessageBoxes();
        if (!c.told) GuiDriver::answerNextMessageBox("OK");
        auto e = errorOf(XPP_ERR_WRITE, true, true);
        e->osCode = 28;
        button->value = Value(e);
        button->told = c.told;
        // The button keeps counting across the rows, so the count is taken before each click. The
        // wait then asks for the press, the expected number of boxes and no open one, so that a
        // box still on screen is not judged too early.
        const int pressed = button->presses;
        ASSERT_TRUE(GuiDriver::click(*button));
        const std::size_t boxes = c.told ? 0 : 1;
        ASSERT_TRUE(GuiDriver::pumpUntil([&] {
            return button->presses == pressed + 1 && GuiDriver::messageBoxes().size() == boxes &&
                   !GuiDriver::messageBoxOpen();
        }));
        if (c.told) continue;
        const auto box = GuiDriver::messageBoxes()[0];
        EXPECT_EQ(box.title, "Xbase++ Error Message");
        EXPECT_EQ(box.buttons, std::vector<std::string>{"OK"})
            << "the action is over: nothing to retry or ignore";
        EXPECT_EQ(box.text.rfind("Error BASE/7\rDescription : Something failed\rOperation : op\r", 0), 0u)
            << box.text;
        EXPECT_NE(box.text.find("\rOperating system error : 28\r" + dosErrorMessage(28)), std::string::npos)
            << box.text;
    }
    // The program runs on: the window takes the next press.
    button->told = true;
    const int pressed = button->presses;
    ASSERT_TRUE(GuiDriver::click(*button));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return button->presses == pressed + 1; }));
}

TEST(StandardEH, RetryIgnoreAndCancelReachTheFailingOperation) {
    ProgramHandler handler;
    // Retry, then Ignore: the operation is tried twice and goes on with its default result.
    GuiDriver::answerNextMessageBox("Retry");
    GuiDriver::answerNextMessageBox("Ignore");
    auto e = errorOf(XPP_ERR_OPEN, true, true);
    // Starting from Retry lets the loop run at least once. The first raise returns Retry and goes
    // round again, the second returns Default and ends the loop, which makes two tries.
    RaiseAnswer answer{RaiseAnswer::Retry, {}};
    while (answer.kind == RaiseAnswer::Retry) answer = failing::callerOfRaise(e);
    EXPECT_EQ(answer.kind, RaiseAnswer::Default);
    EXPECT_EQ(e->tries, 2);

    // The box names the function that raised, then its callers.
    const auto boxes = GuiDriver::messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    const std::string called = "\rCalled from failing::raiseIt(" + std::to_string(failing::raiseLine) +
                               ")\rCalled from failing::callerOfRaise(";
    EXPECT_NE(boxes[0].text.find(called), std::string::npos) << boxes[0].text;

    // Cancel confirmed with No breaks into the caller's recovery with the error object.
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("Cancel");
    GuiDriver::answerNextMessageBox("No");
    auto cancelled = errorOf(XPP_ERR_OPEN, true, false);
    bool recovered = false;
    try {
        failing::callerOfRaise(cancelled);
    } catch (const BreakException& b) {
        recovered = b.value().identical(Value(cancelled));
    }
    EXPECT_TRUE(recovered);
    const auto confirm = GuiDriver::messageBoxes();
    ASSERT_EQ(confirm.size(), 2u);
    EXPECT_EQ(confirm[1].text, "Exit with LOG file");
    EXPECT_EQ(confirm[1].title, "Xbase++ Error Message");
    EXPECT_EQ(sorted(confirm[1].buttons), sorted({"Yes", "No"}));
    EXPECT_EQ(confirm[1].icon, 2);
}

// Text mode asks in a single alert that has leaving with a log as a choice of its own, so Cancel
// breaks at once without a second question. The application window is needed: without one this
// mode writes the log and ends the program without asking.
TEST(StandardEH, TextModeAlertAnswersRetryIgnoreAndCancel) {
    xpp::test::DialogScope window;
    xpp::test::AppWindowScope app(window.dlg);
    const int previousType = zy::SetAppType(0);
    struct Case {
        bool canRetry, canDefault;
        std::string choice;
        Value result;  // NIL: breaks
        std::vector<std::string> buttons;
    } cases[] = {
        {true, true, "Retry", Value(true), {"Cancel", "Exit with LOG file", "Retry", "Ignore"}},
        {true, true, "Ignore", Value(false), {"Cancel", "Exit with LOG file", "Retry", "Ignore"}},
        {false, false, "Cancel", Value(), {"Cancel", "Exit with LOG file"}},
    };
    for (const auto& c : cases) {
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox(c.choice);
        auto e = errorOf(XPP_ERR_ARG_VALUE, c.canRetry, c.canDefault);
        Value result;
        bool broke = false;
        try {
            result = StandardEH(e);
        } catch (const BreakException& b) {
            broke = b.value().identical(Value(e));
        }
        EXPECT_EQ(broke, c.result.isNil()) << c.choice;
        EXPECT_TRUE(result.identical(c.result)) << c.choice;
        const auto boxes = GuiDriver::messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(sorted(boxes[0].buttons), sorted(c.buttons));
        EXPECT_EQ(boxes[0].text.find("Called from"), std::string::npos);
    }
    zy::SetAppType(previousType);
}

// --- Paths that end the program.

namespace {

// The logged call stack must start with this function, so its frame is kept by noinline and the
// empty asm. The answer of raise is dropped because the tests expect the program to end inside
// that call.
[[gnu::noinline]] void failInScenario(bool canRetry, bool canDefault) {
    auto e = makeError(XPP_ERR_ARG_VALUE, 7, "Something failed", "op");
    e->canRetry = canRetry;
    e->canDefault = canDefault;
    raise(e);
    asm volatile("");
}

// The environment steers this one scenario: ZY_ANSWERS lists the buttons to press, and the other
// variables count as set whatever their value. The return of 0 is reached only if raise comes
// back, and then fails the tests, which expect exit code 1.
int quittingScenario() {
    zytest::recordAtExit();
    zy::ErrorSys();
    const std::string answers = getenv("ZY_ANSWERS") ? getenv("ZY_ANSWERS") : "";
    std::size_t start = 0;
    // "Cancel,Yes,OK" is cut at positions 6 and 10 into three answers, queued in the order the
    // boxes appear. The last piece has no comma after it, so start jumps to the end; an unset
    // variable queues nothing.
    while (start < answers.size()) {
        const auto comma = answers.find(',', start);
        GuiDriver::answerNextMessageBox(
            answers.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        start = comma == std::string::npos ? answers.size() : comma + 1;
    }
    if (getenv("ZY_TEXT_MODE")) zy::SetAppType(0);
    failInScenario(getenv("ZY_RETRY") != nullptr, getenv("ZY_DEFAULT") != nullptr);
    return 0;
}

}  // namespace

ZY_CHILD_SCENARIO(HandlerQuits) {
    return quittingScenario();
}

// The last OK in each list closes the box that reports the log file. Abort ends the program
// directly, while Cancel does so only after Yes to the question about the log.
TEST(StandardEH, EveryOtherAnswerWritesTheLogAndEndsWithExitCodeOne) {
    struct Case {
        std::vector<std::string> env;
        std::vector<std::string> boxTexts;  // after the error box
    } cases[] = {
        {{"ZY_ANSWERS=OK,OK"}, {"Error log was written to the file XPPERROR.LOG"}},
        {{"ZY_ANSWERS=Abort,OK", "ZY_RETRY=1", "ZY_DEFAULT=1"},
         {"Error log was written to the file XPPERROR.LOG"}},
        {{"ZY_ANSWERS=Cancel,Yes,OK", "ZY_RETRY=1"},
         {"Exit with LOG file", "Error log was written to the file XPPERROR.LOG"}},
        {{"ZY_ANSWERS=Cancel,Yes,OK", "ZY_DEFAULT=1"},
         {"Exit with LOG file", "Error log was written to the file XPPERROR.LOG"}},
    };
    for (const auto& c : cases) {
        zytest::TempDir dir;
        EXPECT_EQ(zytest::runChild("HandlerQuits", dir.path().string(), c.env), 1) << c.env[0];
        const auto boxes = zytest::readBoxes(dir.path().string());
        ASSERT_EQ(boxes.size(), 1 + c.boxTexts.size()) << c.env[0];
        EXPECT_EQ(boxes[0].title, "Xbase++ Error Message");
        for (std::size_t i = 0; i < c.boxTexts.size(); ++i) EXPECT_EQ(boxes[1 + i].text, c.boxTexts[i]);
        const auto lines = zytest::crlfLines(zytest::readBytes(dir.file("XPPERROR.LOG")));
        const auto callStack = std::find(lines.begin(), lines.end(), "CALLSTACK:");
        // A row of dashes follows the CALLSTACK: line, so the first entry stands two places on. It
        // must be the function that raised the error, not a level of the handler.
        ASSERT_TRUE(callStack != lines.end() && callStack + 2 < lines.end());
        EXPECT_EQ((callStack + 2)->rfind("Called from (anonymous namespace)::failInScenario(", 0), 0u)
            << *(callStack + 2);
    }
}

TEST(StandardEH, TextModeWithoutApplicationWindowLogsWithoutAsking) {
    zytest::TempDir dir;
    // No answer is queued, and ZY_RETRY makes the point that even an error open to a retry is not
    // asked about here.
    EXPECT_EQ(zytest::runChild("HandlerQuits", dir.path().string(), {"ZY_TEXT_MODE=1", "ZY_RETRY=1"}), 1);
    EXPECT_TRUE(zytest::readBoxes(dir.path().string()).empty());
    EXPECT_TRUE(std::filesystem::exists(dir.file("XPPERROR.LOG")));
    EXPECT_NE(zytest::readBytes(dir.file("child.err")).find("Error log was written to the file XPPERROR.LOG"),
              std::string::npos);
}
