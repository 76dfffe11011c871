/*
 * Checks procName and procLine against a call chain whose shape is known: outer calls middle,
 * middle calls innermost, and each caller stores the line of its call in a global just before
 * making it. The tests compare what innermost read with those globals, then look past the end of
 * the stack and at the names of a template instance and a lambda. This works only while each
 * function keeps its own stack frame, hence the noinline marks.
 */
#include "platform/sys/proc_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sys/thread.h"

using namespace xpp;

namespace sample {

struct Seen {
    std::string name;
    int line = 0;
};

// Three levels of calls whose names and call lines the test knows; the deepest reads levels 0..3.
[[gnu::noinline]] std::vector<Seen> innermost(int levels) {
    std::vector<Seen> seen;
    for (int i = 0; i < levels; ++i) seen.push_back({procName(i), procLine(i)});
    seen.push_back({procName(0), procLine(0)});
    asm volatile("");
    return seen;
}

int innermostCallLine = 0;
[[gnu::noinline]] std::vector<Seen> middle(int levels) {
    // The call must stay on the very next line, since __LINE__ + 1 is what the test expects
    // procLine to report for this frame.
    innermostCallLine = __LINE__ + 1;
    auto r = innermost(levels);
    // Work left to do after the call keeps it from becoming a tail jump, which would drop this
    // frame and shift the levels above it.
    asm volatile("");
    return r;
}

int middleCallLine = 0;
[[gnu::noinline]] std::vector<Seen> outer(int levels) {
    middleCallLine = __LINE__ + 1;
    auto r = middle(levels);
    asm volatile("");
    return r;
}

}  // namespace sample

TEST(ProcName, LevelZeroIsTheCallerAndEachLevelGoesOneCallUp) {
    // Gives four entries: levels 0, 1 and 2 from the loop, then level 0 once more.
    auto seen = sample::outer(3);
    ASSERT_EQ(seen.size(), 4u);
    // Built after outer() has run, because both line globals are still 0 before that.
    struct Case {
        int level;
        const char* name;
        int line;
    } cases[] = {
        {1, "sample::middle", sample::innermostCallLine},
        {2, "sample::outer", sample::middleCallLine},
    };
    EXPECT_EQ(seen[0].name, "sample::innermost");
    EXPECT_GT(seen[0].line, 0);
    for (const auto& c : cases) {
        EXPECT_EQ(seen[c.level].name, c.name) << c.level;
        EXPECT_EQ(seen[c.level].line, c.line) << c.level;
    }
    // The last entry was read one line below the loop's calls.
    EXPECT_EQ(seen[3].name, "sample::innermost");
    EXPECT_GT(seen[3].line, seen[0].line);
}

TEST(ProcName, BeyondTheOutermostLevelIsEmpty) {
    for (int level : {100000, -1}) {
        EXPECT_EQ(procName(level), "") << level;
        EXPECT_EQ(procLine(level), 0) << level;
    }
    // In a thread started through Thread the outermost level is the thread's procedure runner.
    std::vector<std::string> names;
    auto t = std::make_shared<Thread>();
    ASSERT_TRUE(t->start(std::function<void()>([&] {
        for (int i = 0; i < 64; ++i) names.push_back(procName(i));
    })));
    // The thread fills names by reference, so it must have ended before the list is read.
    ASSERT_TRUE(t->synchronize(3000));
    auto runner = std::find(names.begin(), names.end(), "xpp::Thread::run");
    ASSERT_NE(runner, names.end());
    // The 64 levels asked for reach past the runner, so the frames that started the thread must
    // show as empty names.
    for (auto it = runner + 1; it != names.end(); ++it) EXPECT_EQ(*it, "");
}

namespace sample {
template <class T>
[[gnu::noinline]] std::string templated(T) {
    std::string n = procName(0);
    asm volatile("");
    return n;
}
}  // namespace sample

TEST(ProcName, TemplatesAndLambdasGetReadableNames) {
    EXPECT_EQ(sample::templated(1), "sample::templated<int>");
    std::string inLambda = []() __attribute__((noinline)) {
        std::string n = procName(0);
        asm volatile("");
        return n;
    }
    ();
    // TEST turns its two arguments into a class name with a TestBody method, so renaming this test
    // changes the expected text.
    EXPECT_EQ(inLambda,
              "ProcName_TemplatesAndLambdasGetReadableNames_Test::TestBody()::{lambda()#1}::operator()");
}
