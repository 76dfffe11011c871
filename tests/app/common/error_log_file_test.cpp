/*
 * Checks the run-time error log writer from outside, by running it in a child process and reading
 * what it leaves behind. Each test makes a temporary folder, starts a named scenario there and
 * looks at the exit code, the log files and the recorded message boxes. A child is needed because
 * the writer ends the program when it can open no log file, which would end the test run too. The
 * scenarios share one sample error and two wrapper functions that give the call stack a known
 * shape.
 */
#include "app/common/error_log_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>

#include "app/common/app_type.h"
#include "child_records.h"
#include "platform/sys/app_info.h"
#include "platform/sys/settings.h"
#include "support/child_process.h"
#include "support/gui_driver.h"
#include "test_dirs.h"

using namespace xpp;
using xpp::test::GuiDriver;

namespace logged {

// The four arguments are a text, a number, an object and NIL, so the log must print the value
// types C, N, O and U. The layout test expects these members word for word, so a change here needs
// the same change in its list.
xpp::ErrorRef sampleError() {
    auto e = makeError(XPP_ERR_OPEN, 1001, "File cannot be opened", "DbUseArea",
                       Value::array({Value("abc"), Value(12), Value(makeError(0, 0, "inner")), Value()}));
    e->subSystem = "DBFNTX";
    e->fileName = "CUSTOMER.DBF";
    e->osCode = 2;
    e->canRetry = true;
    e->cargo = Value("cargo text");
    e->tries = 1;
    return e;
}

// The count 2 leaves this function and callerOfTheLog out of the logged call stack, so the first
// entry is the scenario itself. Both must stay real stack frames: noinline keeps them from merging
// into their callers, and the empty asm after the call keeps it from becoming a tail call, which
// would drop the frame.
[[gnu::noinline]] void writeTheLog(const xpp::Error& e) {
    zy::ErrorLog(e, 2);
    asm volatile("");
}

[[gnu::noinline]] void callerOfTheLog(const xpp::Error& e) {
    writeTheLog(e);
    asm volatile("");
}

}  // namespace logged

ZY_CHILD_SCENARIO(WriteErrorLog) {
    zytest::recordAtExit();
    GuiDriver::answerNextMessageBox("OK");
    set(SET_ALTFILE, Value("mine.txt"), false);
    set(SET_ALTERNATE, Value(true));
    auto e = logged::sampleError();
    // The parent sets one of these variables through runChild to change the shape of the
    // arguments; without them the sample's four values stay.
    if (getenv("ZY_NIL_ARGS")) e->args = Value();
    if (getenv("ZY_EMPTY_ARGS")) e->args = Value::array();
    logged::callerOfTheLog(*e);
    // The output settings are back: lines go to the caller's alternate file again.
    const std::vector<Value> line = {Value("after")};
    qout(line);
    // Exit code 5 tells the parent that the alternate file or its switch came back changed, or
    // that the console setting became NIL.
    return set(SET_ALTERNATE).log() && set(SET_ALTFILE).str() == "mine.txt" && !set(SET_CONSOLE).isNil() ? 0
                                                                                                         : 5;
}

ZY_CHILD_SCENARIO(NoLogNameOpens) {
    zytest::recordAtExit();
    GuiDriver::answerNextMessageBox("OK");
    logged::callerOfTheLog(*logged::sampleError());
    return 0;  // not reached: the log writer ends the program
}

ZY_CHILD_SCENARIO(WriteErrorLogTextMode) {
    zytest::recordAtExit();
    zy::SetAppType(0);
    logged::callerOfTheLog(*logged::sampleError());
    return 0;
}

TEST(ErrorLog, WritesTheLayoutLineByLine) {
    zytest::TempDir dir;
    ASSERT_EQ(zytest::runChild("WriteErrorLog", dir.path().string()), 0)
        << zytest::readBytes(dir.file("child.err"));
    // The index of a piece is its line number: 0 is the empty line from the leading line break, 1
    // the dashes, 2 the header, and the expected list starts at 3. Its 26 entries put the call
    // stack at 29, so 33 pieces mean at least three stack entries before the empty last one.
    const auto lines = zytest::crlfLines(zytest::readBytes(dir.file("XPPERROR.LOG")));
    const std::string dashes(78, '-');
    ASSERT_GE(lines.size(), 33u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], dashes);
    const std::regex header(
        "ERROR LOG of \"(.*)\" Date: (\\d\\d/\\d\\d/\\d\\d\\d\\d) (\\d\\d:\\d\\d:\\d\\d)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[2], m, header)) << lines[2];
    EXPECT_EQ(m[1].str(), std::filesystem::read_symlink("/proc/self/exe").string());
    const std::vector<std::string> expected = {
        "",
        "Xbase++ version     : " + version() + "." + version(3),
        "Operating system    : " + os(),
        dashes,
        "oError:args         :",
        "          -> VALTYPE: C VALUE: abc",
        "          -> VALTYPE: N VALUE: 12",
        "          -> VALTYPE: O CLASS: Error",
        "          -> VALTYPE: U VALUE: NIL",
        "oError:canDefault   : .F.",
        "oError:canRetry     : .T.",
        "oError:canSubstitute: .F.",
        "oError:cargo        : cargo text",
        "oError:description  : File cannot be opened",
        "oError:filename     : CUSTOMER.DBF",
        "oError:genCode      : 71",
        "oError:operation    : DbUseArea",
        "oError:osCode       : 2",
        "oError:severity     : 2",
        "oError:subCode      : 1001",
        "oError:subSystem    : DBFNTX",
        "oError:thread       : THREAD",
        "oError:tries        : 1",
        dashes,
        "CALLSTACK:",
        dashes,
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The thread number cannot be known beforehand, so the placeholder THREAD asks for digits
        // alone.
        if (expected[i].ends_with("THREAD")) {
            EXPECT_TRUE(std::regex_match(lines[3 + i], std::regex("oError:thread       : \\d+")))
                << lines[3 + i];
        } else {
            EXPECT_EQ(lines[3 + i], expected[i]) << "line " << 3 + i;
        }
    }
    // The call stack starts above the two levels under the writer and goes out to the outermost function.
    const std::size_t first = 3 + expected.size();
    EXPECT_EQ(lines[first].rfind("Called from childScenario_WriteErrorLog(", 0), 0u) << lines[first];
    const std::regex calledFrom("Called from [^ ].*\\(\\d+\\)");
    for (std::size_t i = first; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], calledFrom)) << lines[i];
    EXPECT_EQ(lines.back(), "");  // the file ends with the line break of the last entry
    EXPECT_NE(lines[lines.size() - 2].find("main("), std::string::npos);

    const auto boxes = zytest::readBoxes(dir.path().string());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error log was written to the file XPPERROR.LOG");
    // The caller's file holds just the line written after the log, so no log text went into it
    // while the output settings were changed.
    EXPECT_EQ(zytest::readBytes(dir.file("mine.txt")), "\r\nafter");
    EXPECT_EQ(zytest::readBytes(dir.file("child.out")).find("ERROR LOG"), std::string::npos);  // console off
}

TEST(ErrorLog, ArgumentsNilOrEmpty) {
    struct Case {
        const char* env;
        std::vector<std::string> argLines;
    } cases[] = {
        {"ZY_NIL_ARGS=1", {"           -> NIL"}},
        {"ZY_EMPTY_ARGS=1", {}},
    };
    for (const auto& c : cases) {
        zytest::TempDir dir;
        ASSERT_EQ(zytest::runChild("WriteErrorLog", dir.path().string(), {c.env}), 0);
        const auto lines = zytest::crlfLines(zytest::readBytes(dir.file("XPPERROR.LOG")));
        // NIL takes one line, which moves canDefault to index 9; an empty array takes none and
        // leaves it at 8. The size check covers that highest index.
        ASSERT_GE(lines.size(), 9u + c.argLines.size());
        EXPECT_EQ(lines[7], "oError:args         :");
        for (std::size_t i = 0; i < c.argLines.size(); ++i) EXPECT_EQ(lines[8 + i], c.argLines[i]);
        EXPECT_EQ(lines[8 + c.argLines.size()].rfind("oError:canDefault   :", 0), 0u) << c.env;
    }
}

TEST(ErrorLog, ExistingLogIsReplacedAndAnUnopenableOneGivesTheNextNumber) {
    struct Case {
        std::vector<std::string> folders;  // names taken by folders, so they cannot be opened as files
        std::string expected;
    } cases[] = {
        {{}, "XPPERROR.LOG"},
        {{"XPPERROR.LOG"}, "XPPERROR.001"},
        {{"XPPERROR.LOG", "XPPERROR.001"}, "XPPERROR.002"},
    };
    for (const auto& c : cases) {
        zytest::TempDir dir;
        zytest::writeBytes(dir.file("XPPERROR.LOG"), "old content that is longer than nothing");
        for (const auto& f : c.folders) {
            // The old log written above holds the first name, and no folder can be created while a
            // file has it. For the other names remove finds nothing and simply returns false.
            std::filesystem::remove(dir.file(f));
            std::filesystem::create_directory(dir.file(f));
        }
        ASSERT_EQ(zytest::runChild("WriteErrorLog", dir.path().string()), 0);
        const std::string log = zytest::readBytes(dir.file(c.expected));
        // A match at position 0 shows that the new log replaced the old content and was not added
        // behind it.
        EXPECT_EQ(log.rfind("\r\n" + std::string(78, '-') + "\r\nERROR LOG of ", 0), 0u) << c.expected;
        const auto boxes = zytest::readBoxes(dir.path().string());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Error log was written to the file " + c.expected);
    }
}

namespace {

// The child in `dir` showed one box, which tells that no log file opens in `dir` and what to do.
void ExpectLogLostBox(const zytest::TempDir& dir) {
    const auto boxes = zytest::readBoxes(dir.path().string());
    ASSERT_EQ(boxes.size(), 1u);
    // The box names the folder by its resolved path, so links in the temporary path are resolved
    // here too; canonical gives no closing slash, hence the one added.
    const std::string folder = std::filesystem::canonical(dir.path()).string() + "/";
    EXPECT_EQ(boxes[0].text,
              "Unable to open error log file " + folder +
                  "XPPERROR.LOG, nor XPPERROR.001 to XPPERROR.999 there (Permission denied).|The "
                  "log of this error is lost. Make the folder " +
                  folder + " writable for you to keep the logs of run-time errors.");
}

}  // namespace

TEST(ErrorLog, NoOpenableNameEndsTheProgramWithExitCodeOne) {
    zytest::TempDir dir;
    std::filesystem::create_directory(dir.file("XPPERROR.LOG"));
    // Together with the folder made above, these 999 block all 1000 names; %03d pads the numbers
    // to 001, 002 and so on, as the writer spells them.
    for (int i = 1; i <= 999; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "XPPERROR.%03d", i);
        std::filesystem::create_directory(dir.file(name));
    }
    EXPECT_EQ(zytest::runChild("NoLogNameOpens", dir.path().string()), 1);
    ExpectLogLostBox(dir);
}

// A folder the user may not write to: the box says where the log would have gone.
ZY_CHILD_SCENARIO(NoLogInReadOnlyFolder) {
    zytest::recordAtExit();
    ::chmod(".", 0555);
    // The mode has to be given back before the process is gone, so that the folder can take new
    // files and be emptied again. This is registered first because the log call does not return.
    xpp::atProgramExit([](const xpp::ProgramExit&) { ::chmod(".", 0755); });
    GuiDriver::answerNextMessageBox("OK");
    logged::callerOfTheLog(*logged::sampleError());
    return 0;  // not reached: the log writer ends the program
}

TEST(ErrorLog, AFolderTheUserCannotWriteIsNamedWhereTheLogWouldHaveGone) {
    zytest::TempDir dir;
    // Permission bits do not hold back root, so with a plain runChild a test run by root could
    // still create the log.
    EXPECT_EQ(zytest::runChildAsNobody("NoLogInReadOnlyFolder", dir.path().string()), 1);
    ExpectLogLostBox(dir);
    for (const auto& f : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(f.path().filename().string().rfind("XPPERROR", 0), std::string::npos) << f.path();
}

TEST(ErrorLog, TextModeReportsWithToneConsoleAndStandardError) {
    zytest::TempDir dir;
    ASSERT_EQ(zytest::runChild("WriteErrorLogTextMode", dir.path().string()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.file("XPPERROR.LOG")));
    EXPECT_TRUE(zytest::readBoxes(dir.path().string()).empty());
    EXPECT_EQ(zytest::readBytes(dir.file("tones.txt")), "660/5\n");
    EXPECT_NE(
        zytest::readBytes(dir.file("child.err")).find("\n\rError log was written to the file XPPERROR.LOG"),
        std::string::npos);
}
