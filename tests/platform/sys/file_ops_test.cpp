/*
 * Exercises existence checks, erase, rename, move, folder creation and whole-file reads and writes
 * on real files. A failure shows in the return value and, separately, in the code fError() gives
 * afterwards, so each check of fError() has to directly follow the call it belongs to. The tests
 * expect 2 for a missing file, 3 for a missing folder, 5 for erasing a folder, 32 for a file in
 * use and 183 for a target that already exists.
 */
#include "platform/sys/file_ops.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/sys/file_io.h"
#include "support/child_locks.h"
#include "support/temp_dir.h"

using namespace xpp;

TEST(FileOps, FileTellsWhetherAFileExists) {
    zytest::TempDir tmp;
    tmp.write("VAULT.dbf");
    tmp.write("sub/x.cdx");
    struct Case {
        std::string name;
        bool exists;
    } cases[] = {
        {tmp / "VAULT.dbf", true},  {tmp / "vault.DBF", true},  {tmp / "VAULT.CDX", false},
        {tmp / "sub", false},       {tmp / "SUB\\X.CDX", true}, {tmp / "*.dbf", true},
        {tmp / "sub/*.DBF", false}, {tmp / "v?ult.*", true},
    };
    for (const auto& c : cases) EXPECT_EQ(file(c.name), c.exists) << c.name;
}

TEST(FileOps, EraseAndRenameResults) {
    zytest::TempDir tmp;
    // The cases share one folder and build on each other, so their order matters: "erase a missing
    // file" needs a.txt gone by the first case, and the later renames start from the new.dbf that
    // "rename a file" made.
    struct Case {
        const char* what;
        std::function<int()> call;
        int result;
        int ferror;
    } cases[] = {
        {"erase a file",
         [&] {
             tmp.write("a.txt");
             return fErase(tmp / "A.TXT");
         },
         0, 0},
        {"erase a missing file", [&] { return fErase(tmp / "a.txt"); }, -1, 2},
        {"erase in a missing folder", [&] { return fErase(tmp / "no/a.txt"); }, -1, 3},
        {"erase a folder",
         [&] {
             tmp.write("dir/k");
             return fErase(tmp / "dir");
         },
         -1, 5},
        {"rename a file",
         [&] {
             tmp.write("old.dbf", "1");
             return fRename(tmp / "OLD.DBF", tmp / "new.dbf");
         },
         0, 0},
        {"rename a missing file", [&] { return fRename(tmp / "old.dbf", tmp / "x.dbf"); }, -1, 2},
        {"rename onto an existing file",
         [&] {
             // The two files differ in content ("1" and "2"), so the reads after the loop would
             // show a refused rename that overwrote its target.
             tmp.write("other.dbf", "2");
             return fRename(tmp / "new.dbf", tmp / "OTHER.DBF");
         },
         -1, 183},
        {"rename to another letter case", [&] { return fRename(tmp / "new.dbf", tmp / "NEW.DBF"); }, 0, 0},
    };
    for (const auto& c : cases) {
        // Starting from -1 makes the expected 0 meaningful: a successful call has to reset the
        // code itself, not just leave an old 0 standing.
        setFError(-1);
        EXPECT_EQ(c.call(), c.result) << c.what;
        EXPECT_EQ(fError(), c.ferror) << c.what;
    }
    EXPECT_FALSE(tmp.exists("a.txt"));
    EXPECT_TRUE(tmp.exists("dir"));
    EXPECT_EQ(tmp.read("NEW.DBF"), "1");
    EXPECT_FALSE(tmp.exists("new.dbf"));
    EXPECT_EQ(tmp.read("other.dbf"), "2");
}

TEST(FileOps, AnOpenFileIsNeitherErasedNorRenamed) {
    zytest::TempDir tmp;
    std::string name = tmp.write("live.dbf", "data");
    for (int mode : {FO_READ | FO_SHARED, FO_READWRITE | FO_EXCLUSIVE, FO_READ | FO_DENYWRITE}) {
        int h = fOpen(name, mode);
        ASSERT_GE(h, 0);
        EXPECT_EQ(fErase(name), -1) << mode;
        EXPECT_EQ(fError(), 32) << mode;
        EXPECT_EQ(fRename(name, tmp / "moved.dbf"), -1) << mode;
        EXPECT_EQ(fError(), 32) << mode;
        // The erase after the loop expects 0, so no handle may outlive its round.
        fClose(h);
    }
    EXPECT_EQ(tmp.read("live.dbf"), "data");
    EXPECT_EQ(fErase(name), 0);
}

TEST(FileOps, AFileAnotherProgramHoldsIsNeitherErasedNorRenamed) {
    zytest::TempDir tmp;
    std::string name = tmp.write("held.dbf", "data");
    // A shared lock has to block erase and rename just as an exclusive one does.
    for (bool exclusive : {false, true}) {
        // Lives for one round only; the rename and erase after the loop succeed only once the lock
        // is gone.
        zytest::ChildFlock other(name, exclusive);
        ASSERT_TRUE(other.held());
        EXPECT_EQ(fErase(name), -1) << exclusive;
        EXPECT_EQ(fError(), 32) << exclusive;
        EXPECT_EQ(fRename(name, tmp / "moved.dbf"), -1) << exclusive;
        EXPECT_EQ(fError(), 32) << exclusive;
    }
    EXPECT_EQ(tmp.read("held.dbf"), "data");
    EXPECT_FALSE(file(tmp / "moved.dbf"));
    EXPECT_EQ(fRename(name, tmp / "moved.dbf"), 0);
    EXPECT_EQ(fErase(tmp / "moved.dbf"), 0);
}

TEST(FileOps, MemoReadAndWrite) {
    zytest::TempDir tmp;
    // The length is given because the text holds a zero byte: 6 + 2 + 6 characters, then the zero
    // and 0xFF, make 16. Without it the string would end after 14.
    std::string bytes("line 1\r\nline 2\0\xff", 16);
    EXPECT_TRUE(memoWrit(tmp / "Notes.txt", bytes));
    // An all-capitals name finds Notes.txt, here for reading and in the next call for writing.
    EXPECT_EQ(memoRead(tmp / "NOTES.TXT"), bytes);
    EXPECT_TRUE(memoWrit(tmp / "NOTES.TXT", "short"));  // replaces the whole content
    EXPECT_EQ(tmp.read("Notes.txt"), "short");
    // A name with lower-case letters is that very file: one differing only in letter case is another.
    EXPECT_TRUE(memoWrit(tmp / "notes.TXT", "other"));
    EXPECT_EQ(tmp.read("notes.TXT"), "other");
    EXPECT_EQ(tmp.read("Notes.txt"), "short");
    EXPECT_TRUE(memoWrit(tmp / "empty.txt", ""));
    // An empty file and a missing one both read as ""; only fError() tells them apart, 0 here and
    // 2 below.
    EXPECT_EQ(memoRead(tmp / "empty.txt"), "");
    EXPECT_EQ(fError(), 0);

    EXPECT_EQ(memoRead(tmp / "missing.txt"), "");
    EXPECT_EQ(fError(), 2);
    EXPECT_FALSE(memoWrit(tmp / "nodir/x.txt", "x"));
    EXPECT_EQ(fError(), 3);
    int h = fOpen(tmp / "Notes.txt", FO_READ | FO_DENYWRITE);
    EXPECT_FALSE(memoWrit(tmp / "Notes.txt", "lost?"));
    EXPECT_EQ(fError(), 32);
    // The deny-write handle still lets others read, and the refused write must not have emptied
    // the file first.
    EXPECT_EQ(memoRead(tmp / "Notes.txt"), "short");
    fClose(h);
}

TEST(FileOps, MakeDirCreatesOneFolder) {
    zytest::TempDir tmp;
    tmp.write("Proj/keep");
    struct Case {
        std::string name;
        int result, ferror;
    } cases[] = {
        {tmp / "NewDir", 0, 0},
        {tmp / "proj/Sub\\", 0, 0},  // parent found case-blind, trailing separator ignored
        {tmp / "newdir", -1, 183},
        {tmp / "missing/child", -1, 3},
    };
    // Order counts here too: "newdir" is refused with 183 only because the first case has made
    // NewDir.
    for (const auto& c : cases) {
        EXPECT_EQ(makeDir(c.name), c.result) << c.name;
        EXPECT_EQ(fError(), c.ferror) << c.name;
    }
    EXPECT_TRUE(tmp.exists("NewDir"));
    EXPECT_TRUE(tmp.exists("Proj/Sub"));
}

TEST(FileOps, MoveFileAcrossFileSystems) {
    zytest::TempDir tmp;
    struct stat a, b;
    // A plain rename cannot cross file systems, so the test means something only when the two
    // device numbers differ.
    if (::stat(tmp.str().c_str(), &a) != 0 || ::stat("/dev/shm", &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "needs /dev/shm on another file system than the temporary folder";
    // The "end" after 200000 equal bytes reveals a copy that stops early.
    std::string from = tmp.write("big.bin", std::string(200000, 'x') + "end");
    // The target lies outside the temporary folder, so it is unlinked by hand, and the process id
    // keeps parallel runs apart.
    std::string to = "/dev/shm/zysys-move-" + std::to_string(::getpid());
    ::unlink(to.c_str());
    ASSERT_EQ(moveFile(from, to), 0) << fError();
    EXPECT_FALSE(tmp.exists("big.bin"));
    EXPECT_EQ(memoRead(to), std::string(200000, 'x') + "end");
    // An open source stays where it is and nothing is left at the target.
    std::string busy = tmp.write("busy.bin", "b");
    int h = fOpen(busy, FO_READ | FO_SHARED);
    std::string to2 = to + "-2";
    EXPECT_EQ(moveFile(busy, to2), -1);
    EXPECT_EQ(fError(), 32);
    EXPECT_EQ(::access(to2.c_str(), F_OK), -1);
    fClose(h);
    ::unlink(to.c_str());
}

TEST(FileOps, CurrentDirectoryEndsInASeparator) {
    std::string dir = currentDirectory();
    EXPECT_EQ(dir.front(), '/');
    EXPECT_EQ(dir.back(), '/');
    struct stat a, b;
    ASSERT_EQ(::stat(dir.c_str(), &a), 0);
    ASSERT_EQ(::stat(".", &b), 0);
    // Compares inodes, not text, since one folder can be reached by different paths.
    EXPECT_EQ(a.st_ino, b.st_ino);
}
