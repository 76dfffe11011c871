/*
 * Writes small batch files into a temporary folder, runs them with runBatch and checks the result,
 * the files left behind and the programs started. Programs go through a replaceable runner:
 * Recorder notes them without starting them, while other tests let real programs run. The runner
 * is shared by the whole process, so whoever replaces it must put the previous one back. The tests
 * also fix the order of work: the batch is checked for unknown lines first, and then runs line by
 * line until one fails.
 */
#include "platform/sys/batch_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys/process.h"
#include "support/temp_dir.h"

using namespace xpp;

namespace {

// Records the programs a batch starts instead of starting them.
class Recorder {
  public:
    // The installed function holds this pointer, so a Recorder must stay where it was built, which
    // is why copying is deleted. The returned 7 serves as the exit code that later shows up in the
    // batch result.
    Recorder() {
        previous_ = setProgramRunner([this](const ProgramStart& s) {
            seen.push_back(s);
            return 7;
        });
    }
    ~Recorder() { setProgramRunner(previous_); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    std::vector<ProgramStart> seen;

  private:
    ProgramRunner previous_;
};

}  // namespace

// Covers a drive line, blank lines, CD, Start, ren and a program with an output file in one run.
// Keywords and folder names match in either case, and the folder that CD sets becomes the working
// folder of the programs after it.
TEST(BatchRunner, TheLinesThisSystemWrites) {
    zytest::TempDir tmp;
    std::filesystem::create_directories(tmp.path() / "Work" / "Forms");
    std::filesystem::create_directories(tmp.path() / "Root");
    const std::string batch =
        "\r\n"
        "C:\r\n"
        "cd" +
        tmp.str() +
        "WORK\\forms\\\r\n"  // case-blind, "\" separators
        "Start \"designer\" " +
        tmp.str() +
        "Work/Forms/My Form & co.XFF \r\n"
        "START \"\" " +
        tmp.str() +
        "Work/Forms/picture.png\r\n"
        "Start /opt/some tool/bin/tool \r\n"
        "ren " +
        tmp.str() +
        "root Version1\r\n"
        "Pbuild \"VekProj.prj\" /a > " +
        tmp.str() +
        "Work/Bresult.txt\r\n"
        "  \r\n";
    tmp.write("IDEBUILD.BAT", batch);
    Recorder rec;
    // Named without its extension, as the build names it.
    const BatchResult r = runBatch({tmp / "IDEBUILD", true, tmp.str()});
    EXPECT_TRUE(r.ok) << r.message;
    // The code the recorder returned for the last line, the one that is waited for.
    EXPECT_EQ(r.exitCode, 7);
    const std::string forms = tmp.str() + "Work/Forms/";
    ASSERT_EQ(rec.seen.size(), 4u);
    // The unquoted path stays one argument in spite of its blanks and "&", and the blank at the
    // end of the line is dropped.
    EXPECT_EQ(rec.seen[0].argv, (std::vector<std::string>{"designer", forms + "My Form & co.XFF"}));
    EXPECT_FALSE(rec.seen[0].wait);
    // The batch says WORK\\forms, but the working folder carries the spelling found on disk.
    EXPECT_EQ(rec.seen[0].workDir, forms);
    // An empty title names no program, so the file is handed to xdg-open.
    EXPECT_EQ(rec.seen[1].argv, (std::vector<std::string>{"xdg-open", forms + "picture.png"}));
    EXPECT_EQ(rec.seen[2].argv, (std::vector<std::string>{"/opt/some tool/bin/tool"}));
    EXPECT_FALSE(rec.seen[2].wait);
    // The quotes are removed, and the redirection goes to outputFile instead of the arguments.
    EXPECT_EQ(rec.seen[3].argv, (std::vector<std::string>{"Pbuild", "VekProj.prj", "/a"}));
    EXPECT_TRUE(rec.seen[3].wait);
    EXPECT_EQ(rec.seen[3].workDir, forms);
    EXPECT_EQ(rec.seen[3].outputFile, tmp.str() + "Work/Bresult.txt");
    // The rename kept the folder in its parent.
    EXPECT_TRUE(tmp.exists("Version1"));
    EXPECT_FALSE(tmp.exists("Root"));

    // Not waiting: the program line starts its program and goes on.
    rec.seen.clear();
    const BatchResult unwaited = runBatch({tmp / "IDEBUILD.BAT", false, {}});
    EXPECT_FALSE(unwaited.ok);  // the folder "root" is gone now: stopped at the rename
    // The blank line counts as 1, "C:" as 2 and cd as 3, the Start lines are 4 to 6, and the
    // rename is 7.
    EXPECT_EQ(unwaited.line, 7);
    ASSERT_EQ(rec.seen.size(), 3u);  // what came before it ran
    tmp.write("RUN.BAT", "tool x > out.txt\r\n");
    rec.seen.clear();
    EXPECT_TRUE(runBatch({tmp / "RUN.BAT", false, tmp.str()}).ok);
    ASSERT_EQ(rec.seen.size(), 1u);
    EXPECT_FALSE(rec.seen[0].wait);
    // A bare output name is placed in the folder passed to runBatch, as no CD line came before it.
    EXPECT_EQ(rec.seen[0].outputFile, tmp.str() + "out.txt");
}

// No recorder here, so a real shell runs. The ">" inside the quotes belongs to the argument and
// just the last one redirects. An exit code of 3 is passed on and does not count as a failed
// batch.
TEST(BatchRunner, AProgramLineRunsWithItsOutputInTheFile) {
    zytest::TempDir tmp;
    tmp.write("B.BAT", "sh -c \"echo 'a > b'; exit 3\" > result.txt\r\n");
    const BatchResult r = runBatch({tmp / "B.BAT", true, tmp.str()});
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(tmp.read("result.txt"), "a > b\n");
}

TEST(BatchRunner, ALineOfNoKnownFormStopsTheRunBeforeAnythingRuns) {
    zytest::TempDir tmp;
    std::filesystem::create_directories(tmp.path() / "Old");
    Recorder rec;
    // "CDROM" must not be read as CD with a folder "ROM", although CD directly followed by a path
    // is accepted elsewhere in these tests.
    const std::string lines[] = {
        "del *.*",                       // a command it does not know
        "tool arguments",                // a program line without its output file
        "tool \"unclosed > out.txt",     // an unclosed quote
        "tool > ",                       // no file after ">"
        "ren " + tmp.str() + "Old",      // a rename without a new name
        "ren " + tmp.str() + "Old a/b",  // a new name with a folder in it
        "Start \"\"",                    // nothing to start
        "Start \"tool x",
        "CDROM",
    };
    for (const std::string& bad : lines) {
        SCOPED_TRACE(bad);
        tmp.write("X.BAT", "ren " + tmp.str() + "Old New\r\n" + "Start \"tool\"\r\n" + bad + "\r\n");
        const BatchResult r = runBatch({tmp / "X.BAT", true, tmp.str()});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.line, 3);
        // "/" binds tighter than "+", so the file name is joined to the folder before the texts
        // are put together.
        EXPECT_EQ(r.message, "Unknown line 3 in " + tmp / "X.BAT" + ": " + bad);
        EXPECT_TRUE(tmp.exists("Old"));
        EXPECT_TRUE(rec.seen.empty());
    }
    // A missing batch file.
    const BatchResult missing = runBatch({tmp / "NONE", true, {}});
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.line, 0);
    EXPECT_NE(missing.message.find("Could not read the batch file"), std::string::npos);
}

// Unlike an unknown line, these have a valid form and fail when they are carried out. Taken is an
// empty folder, which a POSIX rename would replace without complaint, so the refusal cannot be
// left to that call.
TEST(BatchRunner, ALineThatFailsStopsTheRunThere) {
    zytest::TempDir tmp;
    std::filesystem::create_directories(tmp.path() / "A");
    std::filesystem::create_directories(tmp.path() / "Taken");
    struct Case {
        std::string line;
        std::string message;
    } cases[] = {
        {"CD" + tmp.str() + "Missing", "The folder " + tmp.str() + "Missing does not exist"},
        {"ren " + tmp.str() + "Missing B", "Could not rename " + tmp.str() + "Missing to B: "},
        {"ren " + tmp.str() + "A Taken", "Could not rename " + tmp.str() + "A to Taken: "},
        {"zy-no-such-program x > out.txt", "Could not start zy-no-such-program: "},
        {"Start \"zy-no-such-program\" file", "Could not start zy-no-such-program: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        tmp.write("F.BAT", c.line + "\r\nrenamed-after > after.txt\r\n");
        const BatchResult r = runBatch({tmp / "F.BAT", true, tmp.str()});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.line, 1);
        // Compares the beginning alone, because some of the messages go on with the system's
        // reason.
        EXPECT_EQ(r.message.substr(0, c.message.size()), c.message);
        EXPECT_FALSE(tmp.exists("after.txt"));
    }
    EXPECT_TRUE(tmp.exists("A"));
}

TEST(BatchRunner, QuotedPathsHoldBlanksAndTheErrorOutputMayJoinTheFile) {
    zytest::TempDir tmp;
    std::filesystem::create_directories(tmp.path() / "c d" / "xpp");
    std::filesystem::create_directories(tmp.path() / "c d" / "forms");
    const std::string cd = tmp.str() + "c d/";
    // The lines build on one another: the CD makes forms the working folder of the programs below
    // it.
    tmp.write("Q.BAT", "ren \"" + cd + "xpp\" \"xpp 3\"\r\n" +  // both quoted
                           "CD \"" + cd + "forms/\"\r\n" +      // a quoted folder
                           "Start \"tool\" \"" + cd + "forms/my form.XFF\"\r\n" +
                           "sh -c \"echo out; echo err >&2; exit 2\" > \"" + cd + "res ult.txt\" 2>&1\r\n" +
                           "sh -c \"echo only; echo lost >&2\" > \"" + cd + "out only.txt\"\r\n");
    std::vector<ProgramStart> started;
    // An empty runner selects the built-in way of starting programs. The call returns the runner
    // installed until then, which is put back after the batch.
    const ProgramRunner real = setProgramRunner({});
    setProgramRunner([&started](const ProgramStart& s) {
        started.push_back(s);
        if (!s.wait) return 0;
        setProgramRunner({});
        const int code = runProgram(s);
        return code;
    });
    const BatchResult r = runBatch({tmp / "Q.BAT", true, tmp.str()});
    setProgramRunner(real);
    // The fourth line ends with exit code 2, yet the run goes on to the fifth and succeeds.
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(tmp.exists("c d/xpp 3"));
    EXPECT_FALSE(tmp.exists("c d/xpp"));
    ASSERT_GE(started.size(), 1u);
    EXPECT_EQ(started[0].argv, (std::vector<std::string>{"tool", cd + "forms/my form.XFF"}));
    EXPECT_EQ(started[0].workDir, cd + "forms/");
    // With 2>&1 the error output lands in the file too. Without it, "lost" does not appear there.
    EXPECT_EQ(tmp.read("c d/res ult.txt"), "out\nerr\n");
    EXPECT_EQ(tmp.read("c d/out only.txt"), "only\n");

    // A rename refused says why in words.
    tmp.write("R.BAT", "ren \"" + cd + "xpp\" \"xpp 4\"\r\n");
    // The first batch already renamed this folder to "xpp 3", so the source no longer exists.
    const BatchResult refused = runBatch({tmp / "R.BAT", true, tmp.str()});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "Could not rename " + cd + "xpp to xpp 4: No such file or directory");
}
