// Opening a shared table with its NTX or CDX index while another process writes the index: the open reads
// the index's length and header under the index semaphore that writers hold, so it never meets a change
// halfway, and every open succeeds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dbe/order_functions.h"
#include "platform/dbe/order_write_pause.h"
#include "tests/platform/dbe/dbe_test_support.h"

namespace xpp {
namespace {

using dbetest::raisedError;
using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr int kRecords = 300;

struct Kind {
    const char* engine;
    bool cdx;
};

void PrintTo(const Kind& k, std::ostream* os) {
    *os << k.engine;
}

// An open file descriptor, closed with the object (which drops its locks).
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void reset() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// A pipe: read end, write end.
struct Pipe {
    Fd in, out;
    Pipe() {
        int fds[2];
        if (::pipe(fds) == 0) {
            in.fd = fds[0];
            out.fd = fds[1];
        }
    }
};

// Moves the root page of an NTX file, or of a CDX file's tag directory, to the end of the file as another
// program may: under the index semaphore it writes the header naming the new place first, writes a byte
// to `window` (when >= 0), and after `pause` writes the page. False when a step fails.
bool moveRootToTheEnd(const std::string& path, bool cdx, microseconds pause, int window) {
    const Fd f(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (f.fd < 0) return false;
    struct flock semaphore {};
    semaphore.l_type = F_WRLCK;
    semaphore.l_whence = SEEK_SET;
    semaphore.l_start = cdx ? 0x7FFFFFFE : 1000000000;
    semaphore.l_len = 1;
    if (::fcntl(f.fd, F_OFD_SETLKW, &semaphore) != 0) return false;
    const std::size_t pageSize = cdx ? 512 : 1024;
    const off_t rootAt = cdx ? 0 : 4;  // where the header holds the root's offset (little-endian)
    std::uint8_t le[4];
    if (::pread(f.fd, le, 4, rootAt) != 4) return false;
    const off_t root = off_t(le[0] | le[1] << 8 | le[2] << 16 | std::uint32_t(le[3]) << 24);
    std::vector<std::uint8_t> page(pageSize);
    if (::pread(f.fd, page.data(), pageSize, root) != ssize_t(pageSize)) return false;
    const off_t end = ::lseek(f.fd, 0, SEEK_END);
    if (end < 0 || end % off_t(pageSize) != 0) return false;
    for (int i = 0; i < 4; ++i) le[i] = std::uint8_t(std::uint32_t(end) >> (8 * i));
    if (::pwrite(f.fd, le, 4, rootAt) != 4) return false;
    if (window >= 0 && ::write(window, "w", 1) != 1) return false;
    std::this_thread::sleep_for(pause);  // the other program's work between its two writes
    return ::pwrite(f.fd, page.data(), pageSize, end) == ssize_t(pageSize);
}

// What the writer process does in each round besides appending a record.
enum class Writer {
    Appends,     // nothing else
    Rebuilds,    // rebuilds every order, pausing after each write to the index file
    MovesRoots,  // moves the root as moveRootToTheEnd() does, and tells when it is halfway
};

class SharedIndexOpen : public dbetest::DbeTest, public ::testing::WithParamInterface<Kind> {
  protected:
    void SetUp() override {
        DbeTest::SetUp();
        ASSERT_TRUE(dbeBuild("DBFCDX", "DBFDBE", "CDXDBE"));
        dbCreate(table(), dbetest::structure({dbetest::row("NUM", "N", 8)}), engine());
        ASSERT_TRUE(dbUseArea(true, engine(), table(), "T", false));
        for (int i = 1; i <= kRecords; ++i) {
            ASSERT_TRUE(dbAppend());
            fieldPut(1, Value(double(i)));
        }
        ordCreate(bag(), "TNUM", "NUM");
        dbCloseAll();
    }

    std::string engine() const { return GetParam().engine; }
    std::string table() const { return dir.file("t.dbf"); }
    std::string bag() const { return GetParam().cdx ? dir.file("t.cdx") : dir.file("t.ntx"); }

    // Opens the table shared with its index in a new area "T" (the CDX file comes with the table).
    bool openShared() const {
        if (!dbUseArea(true, engine(), table(), "T", true)) return false;
        if (!GetParam().cdx) ordListAdd(bag());
        ordSetFocus("TNUM");
        return true;
    }

    // The writer process: `rounds` rounds (-1: until a byte arrives on `stop`) of appending a record (NUM =
    // record number) and what `what` adds. Writes a byte to `started` after its first round, and to
    // `window` whenever a root it moves is halfway. Exits 0, or not 0 after an error (described on stderr).
    [[noreturn]] void runWriter(Writer what, int rounds, int started, int stop, int window) const {
        int code = 0;
        try {
            if (what == Writer::Rebuilds) setOrderWritePauseForTesting(milliseconds(2));
            if (!openShared()) ::_exit(3);
            for (int round = 0; round != rounds; ++round) {
                if (!dbAppend()) ::_exit(4);
                fieldPut(1, Value(double(recNo())));
                dbCommit();
                dbUnlock();
                if (what == Writer::Rebuilds) ordListRebuild();
                if (what == Writer::MovesRoots &&
                    !moveRootToTheEnd(bag(), GetParam().cdx, milliseconds(20), window))
                    ::_exit(5);
                if (round == 0 && ::write(started, "s", 1) != 1) ::_exit(6);
                pollfd p{stop, POLLIN, 0};
                if (::poll(&p, 1, 0) > 0) break;
            }
            dbCloseAll();
        } catch (const BreakException& e) {
            auto err = e.value().as<Error>();
            std::fprintf(stderr, "writer: %s\n", err ? err->description.c_str() : "break");
            code = 2;
        } catch (...) {
            code = 2;
        }
        ::_exit(code);
    }

    // One open in this thread: the key count and the last key read, the area closed. Answers what failed
    // ("" when nothing).
    std::string openOnce() const {
        bool opened = false;
        ErrorRef e = raisedError([&] {
            opened = openShared();
            if (!opened) return;
            EXPECT_GE(ordKeyCount(), std::uint64_t(kRecords));
            dbGoBottom();
            EXPECT_GE(fieldGet(1).num(), double(kRecords));
        });
        dbCloseAll();
        if (e) return e->description + " (" + e->operation + ")";
        return opened ? "" : "the open was refused";
    }

    // Runs the writer in another process for `rounds` rounds (-1: until the openers are done) and opens the
    // table meanwhile in `openers` threads of this process: with MovesRoots once whenever the writer is
    // halfway (one opener), otherwise over and over, `opens` times in all and, with a number of rounds,
    // until the writer has ended. Answers the number of opens that failed; `firstFailure` describes the
    // first. Checks that the writer ended well.
    int opensWhileWriting(Writer what, int rounds, int openers, int opens, std::string& firstFailure) {
        Pipe started, stop, window;
        EXPECT_TRUE(started.in.fd >= 0 && stop.in.fd >= 0 && window.in.fd >= 0);
        const pid_t child = ::fork();
        EXPECT_GE(child, 0);
        if (child == 0) runWriter(what, rounds, started.out.fd, stop.in.fd, window.out.fd);
        started.out.reset();
        window.out.reset();
        char c = 0;
        EXPECT_EQ(::read(started.in.fd, &c, 1), 1) << "the writer did not start";
        std::mutex m;
        int done = 0, failures = 0;
        bool writerEnded = false;
        int status = 0;
        // Whether another open is due; reaps the writer once it has ended.
        auto more = [&] {
            std::lock_guard lock(m);
            if (!writerEnded && ::waitpid(child, &status, WNOHANG) == child) writerEnded = true;
            return done < opens || (rounds >= 0 && !writerEnded);
        };
        auto count = [&](const std::string& failure) {
            std::lock_guard lock(m);
            ++done;
            if (!failure.empty() && failures++ == 0) firstFailure = failure;
        };
        if (what == Writer::MovesRoots) {
            while (::read(window.in.fd, &c, 1) == 1) count(openOnce());
        } else {
            std::vector<std::thread> threads;
            for (int t = 0; t < openers; ++t)
                threads.emplace_back([&] {
                    while (more()) count(openOnce());
                });
            for (auto& t : threads) t.join();
        }
        EXPECT_EQ(::write(stop.out.fd, "x", 1), 1);
        if (!writerEnded) {
            EXPECT_EQ(::waitpid(child, &status, 0), child);
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer failed";
        return failures;
    }

    // The table and its index agree: one key per record, in record order (NUM = record number).
    void checkTableAndIndex() {
        ASSERT_TRUE(dbUseArea(true, engine(), table(), "T", false));
        if (!GetParam().cdx) ordListAdd(bag());
        ordSetFocus("TNUM");
        const std::uint32_t count = lastRec();
        EXPECT_GT(count, std::uint32_t(kRecords));
        EXPECT_EQ(ordKeyCount(), count);
        std::uint32_t expected = 0;
        for (dbGoTop(); !eof(); dbSkip(1)) {
            ++expected;
            ASSERT_EQ(recNo(), expected);
            ASSERT_EQ(fieldGet(1).num(), double(expected));
        }
        EXPECT_EQ(expected, count);
        dbCloseAll();
    }
};

// Another program writes the header naming a new root past the end of the file, then the page there; every
// time it is between the two, this process opens the table.
TEST_P(SharedIndexOpen, AnOpenWaitsForAWriterBetweenItsHeaderAndItsPage) {
    std::string first;
    EXPECT_EQ(opensWhileWriting(Writer::MovesRoots, 20, 1, 0, first), 0) << first;
    checkTableAndIndex();
}

// This program's own rebuild, which cuts an NTX file back to its first page before its header names the
// new root, pausing after every write while opens go on.
TEST_P(SharedIndexOpen, AnOpenNeverMeetsARebuildHalfway) {
    std::string first;
    EXPECT_EQ(opensWhileWriting(Writer::Rebuilds, 30, 3, 100, first), 0) << first;
    checkTableAndIndex();
}

TEST_P(SharedIndexOpen, AThousandOpensWhileAnotherProcessAppendsRaiseNothing) {
    std::string first;
    EXPECT_EQ(opensWhileWriting(Writer::Appends, -1, 1, 1000, first), 0) << first;
    checkTableAndIndex();
}

INSTANTIATE_TEST_SUITE_P(Engines, SharedIndexOpen,
                         ::testing::Values(Kind{"DBFNTX", false}, Kind{"DBFCDX", true}),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param.engine);
                         });

}  // namespace
}  // namespace xpp
