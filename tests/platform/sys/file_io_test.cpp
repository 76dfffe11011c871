/*
 * Checks the file functions that work on numeric handles and report failure through fError() with
 * Windows error numbers. The tests cover reading, writing and seeking, how names are matched to
 * files whose letter case differs, and the share modes that decide whether a file may be opened a
 * second time. Conflicts are tried from another thread and from a forked process. Handles are
 * closed by a scope object where an early return could leave one open.
 */
#include "platform/sys/file_io.h"
#include "platform/sys/file_ops.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "support/child_process.h"
#include "support/temp_dir.h"

using namespace xpp;

namespace {
// Closes a handle at the end of a scope.
struct Handle {
    int h;
    explicit Handle(int handle) : h(handle) {}
    ~Handle() {
        // A failed open gives a negative number, which leaves nothing to close.
        if (h >= 0) fClose(h);
    }
    // A copy would close the same handle a second time.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};
}  // namespace

TEST(FileIo, CreateWriteSeekReadClose) {
    zytest::TempDir tmp;
    int h = fCreate(tmp / "Kestrix.ini");
    ASSERT_GE(h, 0);
    EXPECT_EQ(fError(), 0);
    EXPECT_EQ(fWrite(h, "[DEFAULTS]\r\nDBE=DBFNTX\r\n"), 24);
    EXPECT_EQ(fWrite(h, "abcdef", 3), 3);
    // 24 bytes from the first write and 3 from the second put the end at 27.
    EXPECT_EQ(fSeek(h, 0, FS_END), 27);
    // The first line is 10 characters plus CR and LF, so 12 is the start of the second; 27 - 12
    // leaves 15 bytes to read although 128 are asked for.
    EXPECT_EQ(fSeek(h, 12, FS_SET), 12);
    std::string buf(128, ' ');
    EXPECT_EQ(fRead(h, buf, 128), 15);
    EXPECT_EQ(buf.substr(0, 15), "DBE=DBFNTX\r\nabc");
    EXPECT_EQ(buf.substr(15), std::string(113, ' '));  // the rest of the buffer is untouched
    EXPECT_EQ(fRead(h, buf, 128), 0);                  // at the end
    // Counted from the current position, which is the end: 27 - 3 = 24, the start of "abc".
    EXPECT_EQ(fSeek(h, -3, FS_RELATIVE), 24);
    // An empty buffer is grown to take what is read.
    std::string small;
    EXPECT_EQ(fRead(h, small, 2), 2);
    EXPECT_EQ(small, "ab");
    EXPECT_TRUE(fClose(h));
    EXPECT_EQ(tmp.read("Kestrix.ini"), "[DEFAULTS]\r\nDBE=DBFNTX\r\nabc");

    // FCREATE empties an existing file, found letter-case-blind.
    int again = fCreate(tmp / "KESTRIX.INI");
    ASSERT_GE(again, 0);
    EXPECT_TRUE(fClose(again));
    EXPECT_EQ(tmp.read("Kestrix.ini"), "");
    // The upper-case name opened the file already there, so no second one may appear.
    EXPECT_FALSE(tmp.exists("KESTRIX.INI"));
}

// Names are case-sensitive: FCREATE and FRENAME with a name holding lower-case letters make that very name
// beside a file whose name differs only in letter case, which stays as it was.
TEST(FileIo, ANewNameBesideOneThatDiffersInLetterCaseOnlyIsAFileOfItsOwn) {
    zytest::TempDir tmp;
    tmp.write("people.txt", "people");
    tmp.write("Data/notes.txt", "notes");
    tmp.write("source.txt", "source");
    // The folder is still found whatever its case: DATA leads to Data, while the file name keeps
    // its own letters.
    const int h = fCreate(tmp / "DATA/People.txt");
    ASSERT_GE(h, 0);
    EXPECT_EQ(fWrite(h, "new"), 3);
    EXPECT_TRUE(fClose(h));
    EXPECT_EQ(tmp.read("Data/People.txt"), "new");
    EXPECT_EQ(fRename(tmp / "source.txt", tmp / "People.txt"), 0);
    EXPECT_EQ(tmp.read("People.txt"), "source");
    EXPECT_EQ(tmp.read("people.txt"), "people");
    EXPECT_EQ(tmp.read("Data/notes.txt"), "notes");
    EXPECT_FALSE(tmp.exists("source.txt"));
}

TEST(FileIo, OpenFindsTheFileLetterCaseBlind) {
    zytest::TempDir tmp;
    tmp.write("Data/People.TXT", "xyz");
    // Folder and file both differ in case from the disk, and the backslash counts as a separator.
    Handle h(fOpen(tmp / "DATA\\people.txt", FO_READ));
    ASSERT_GE(h.h, 0);
    std::string buf;
    EXPECT_EQ(fRead(h.h, buf, 10), 3);
    EXPECT_EQ(buf.substr(0, 3), "xyz");
}

TEST(FileIo, ErrorsGiveWindowsNumbers) {
    zytest::TempDir tmp;
    tmp.write("data.txt", "12345");
    tmp.write("sub/keep.txt");
    // One handle per direction, so that the cases below can try the operation each was not opened
    // for.
    int readOnly = fOpen(tmp / "data.txt", FO_READ);
    int writeOnly = fOpen(tmp / "data.txt", FO_WRITE);
    ASSERT_GE(readOnly, 0);
    ASSERT_GE(writeOnly, 0);
    std::string buf;
    struct Case {
        const char* what;
        std::function<std::int64_t()> call;
        std::int64_t result;
        int ferror;
    } cases[] = {
        {"open a missing file", [&] { return fOpen(tmp / "missing.txt"); }, -1, 2},
        {"open in a missing folder", [&] { return fOpen(tmp / "nodir/x.txt"); }, -1, 3},
        {"open a folder", [&] { return fOpen(tmp / "sub"); }, -1, 5},
        {"open with a bad mode", [&] { return fOpen(tmp / "data.txt", 3); }, -1, 87},
        {"create in a missing folder", [&] { return fCreate(tmp / "nodir/x.txt"); }, -1, 3},
        {"read a handle that is not open", [&] { return fRead(9999, buf, 10); }, 0, 6},
        {"write a handle that is not open", [&] { return fWrite(9999, "x"); }, 0, 6},
        {"seek a handle that is not open", [&] { return fSeek(9999, 0); }, -1, 6},
        {"close a handle that is not open", [&] { return std::int64_t(fClose(9999)); }, 0, 6},
        {"write a handle opened for reading", [&] { return fWrite(readOnly, "x"); }, 0, 5},
        {"read a handle opened for writing", [&] { return fRead(writeOnly, buf, 1); }, 0, 5},
        {"seek before the start", [&] { return fSeek(readOnly, -1, FS_SET); }, -1, 131},
        {"seek from a bad origin", [&] { return fSeek(readOnly, 0, 7); }, -1, 87},
        {"a good read resets it", [&] { return fRead(readOnly, buf, 2); }, 2, 0},
    };
    for (const auto& c : cases) {
        // No case expects -1, so the number checked below must have been set by the call itself,
        // including the 0 after a good read.
        setFError(-1);
        EXPECT_EQ(c.call(), c.result) << c.what;
        EXPECT_EQ(fError(), c.ferror) << c.what;
    }
    EXPECT_TRUE(fClose(readOnly));
    EXPECT_TRUE(fClose(writeOnly));
    // The handle number is no longer valid, so this fails like one that was never opened.
    EXPECT_FALSE(fClose(readOnly));  // closed twice
    EXPECT_EQ(fError(), 6);
}

TEST(FileIo, ShareModesRefuseConflictingOpensWithSharingViolation) {
    zytest::TempDir tmp;
    std::string name = tmp.write("shared.txt", "x");
    struct Case {
        // Each mode joins an access with a share mode. The check works both ways: an open fails if
        // it wants what an earlier handle denies, or denies what an earlier handle already uses.
        // So a read that denies writing is refused after a read-write open, but allowed after a
        // read-only one.
        int first, second;
        bool secondOpens;
    } cases[] = {
        {FO_READ | FO_DENYWRITE, FO_READ | FO_SHARED, true},
        {FO_READ | FO_DENYWRITE, FO_READ | FO_DENYWRITE, true},
        {FO_READ | FO_DENYWRITE, FO_WRITE | FO_SHARED, false},
        {FO_READ | FO_DENYWRITE, FO_READWRITE | FO_SHARED, false},
        {FO_READWRITE | FO_SHARED, FO_READ | FO_DENYWRITE, false},
        {FO_READ | FO_SHARED, FO_READ | FO_DENYWRITE, true},
        {FO_READ | FO_EXCLUSIVE, FO_READ | FO_SHARED, false},
        {FO_READ | FO_SHARED, FO_READ | FO_EXCLUSIVE, false},
        {FO_READWRITE | FO_SHARED, FO_READWRITE | FO_SHARED, true},
        {FO_READWRITE | FO_COMPAT, FO_READWRITE | FO_COMPAT, true},
        {FO_WRITE | FO_DENYREAD, FO_READ | FO_SHARED, false},
        {FO_WRITE | FO_DENYREAD, FO_WRITE | FO_SHARED, true},
    };
    for (const auto& c : cases) {
        Handle a(fOpen(name, c.first));
        ASSERT_GE(a.h, 0) << c.first << " then " << c.second;
        // Another thread of this process conflicts like another process would.
        int second = -2, error = -1;
        // The error is read on the thread that made the open, straight after it.
        std::thread([&] {
            second = fOpen(name, c.second);
            error = fError();
        }).join();
        // Takes over the second handle, so both are closed before the next case opens the same
        // file.
        Handle b(second);
        EXPECT_EQ(second >= 0, c.secondOpens) << c.first << " then " << c.second;
        EXPECT_EQ(error, c.secondOpens ? 0 : 32) << c.first << " then " << c.second;
    }
    // Once the first handle is closed the file opens again; FCREATE respects a deny-write holder.
    {
        Handle a(fOpen(name, FO_READ | FO_DENYWRITE));
        EXPECT_EQ(fCreate(name), -1);
        EXPECT_EQ(fError(), 32);
        // The refused create must fail before it empties the file.
        EXPECT_EQ(tmp.read("shared.txt"), "x");
    }
    // Exclusive access is granted only if none of the handles above is still open.
    Handle c(fOpen(name, FO_READWRITE | FO_EXCLUSIVE));
    EXPECT_GE(c.h, 0);
}

TEST(FileIo, DenyWriteHoldsAgainstAnotherProcess) {
    zytest::TempDir tmp;
    std::string name = tmp.write("ini.txt", "x");
    Handle a(fOpen(name, FO_READ | FO_DENYWRITE));
    ASSERT_GE(a.h, 0);
    pid_t pid = ::fork();
    // The child reports through its exit code, 0 meaning refused with error 32. It leaves by
    // _exit, which runs no destructors, so the objects it shares with the parent are not torn down
    // twice.
    if (pid == 0) {
        int h = fOpen(name, FO_READWRITE | FO_SHARED);
        ::_exit(h < 0 && fError() == 32 ? 0 : 1);
    }
    const int exitCode = zytest::Child{pid}.wait();
    EXPECT_EQ(exitCode, 0);
}

TEST(FileIo, ReadOnlyAttributeProtectsTheNewFileFromLaterWrites) {
    zytest::TempDir tmp;
    int h = fCreate(tmp / "ro.txt", FC_READONLY);
    ASSERT_GE(h, 0);
    EXPECT_EQ(fWrite(h, "kept"), 4);  // the creating handle may write
    EXPECT_TRUE(fClose(h));
    struct stat st;
    ASSERT_EQ(::stat((tmp / "ro.txt").c_str(), &st), 0);
    // 0222 covers the write permission of owner, group and others; none of the three may be set.
    EXPECT_EQ(st.st_mode & 0222, 0u);
    EXPECT_EQ(tmp.read("ro.txt"), "kept");
}

TEST(FileIo, ARunningProgramOpensForReading) {
    // The running executable cannot be opened for writing; reading it must still work.
    Handle h(fOpen("/proc/self/exe", FO_READ | FO_SHARED));
    ASSERT_GE(h.h, 0) << fError();
    std::string magic;
    EXPECT_EQ(fRead(h.h, magic, 4), 4);
    // The literal is split because E is a hex digit and would otherwise be read as part of the \x
    // escape.
    EXPECT_EQ(magic,
              "\x7f"
              "ELF");
    // The handle was opened for reading, so the write is refused with 0 bytes and error 5.
    EXPECT_EQ(fWrite(h.h, "x"), 0);
    EXPECT_EQ(fError(), 5);
}
