// The program's start and end, each run in a child process: the start-up set-up, then the main procedure
// with the arguments given, driven through the GUI driver as a user would.
#include <gtest/gtest.h>

#include "support/file_bytes.h"

#include <sys/stat.h>

#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "app/common/dbe_sys.h"
#include "app/main/startup.h"
#include "app/shell/main_procedure.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/engine_registry.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/gui_thread.h"
#include "platform/gui/msg_box.h"
#include "platform/sys/program_exit.h"
#include "platform/sys/settings.h"
#include "platform/sys/signal.h"
#include "platform/sys/thread.h"
#include "platform/value/text.h"
#include "shell_test_support.h"
#include "support/child_process.h"
#include "support/file_size_limit.h"
#include "support/gui_driver.h"
#include "support/temp_dir.h"
#include "tests/app/common/child_records.h"

using xpp::test::GuiDriver;
using zy::shelltest::Env;
using zy::shelltest::ReadLines;
using zy::shelltest::VaultFiles;
using zy::shelltest::WriteLines;

namespace {

// Flattens the menu bar into one line, such as "~Data:[~Kestrix][-] ". Bar and menus count their
// items from 1, so both loops include the last number. A blank follows each menu, the last one
// too, and the expected text must end with it. Each item of the bar must carry a submenu, as the
// cast's result is used unchecked.
std::string MenuReport(zy::IDEmain& main) {
    std::string text;
    auto bar = main.menuBar();
    for (int i = 1; i <= bar->numItems(); ++i) {
        const auto menu = std::dynamic_pointer_cast<xpp::XbpMenu>(bar->getItem(i).submenu);
        text += menu->title + ":";
        for (int j = 1; j <= menu->numItems(); ++j) {
            const auto item = menu->getItem(j);
            text += item.style == xpp::MENU_STYLE_SEPARATOR ? std::string("[-]") : "[" + item.caption + "]";
        }
        text += " ";
    }
    return text;
}

// Opens T.DBF in a thread of its own, appends a record with NAME "KEPT" and keeps it uncommitted and locked
// while the thread sleeps until the program ends.
void HoldAnAppendedRecord() {
    // Shared with the thread by copy, because the thread goes on after this function has returned
    // and its locals are gone.
    auto held = std::make_shared<xpp::Signal>();
    auto holder = std::make_shared<xpp::Thread>();
    holder->start(std::function<void()>([held] {
        // Opened shared and writable, in a work area that belongs to this thread and not to the
        // one running the main procedure.
        xpp::dbUseArea(true, "DBFNTX", "T.DBF", "T", true, false);
        xpp::dbAppend();
        xpp::fieldPut(1, xpp::Value("KEPT"));
        held->signal();
        // Staying in the loop keeps the work area open without a commit or a close, so writing the
        // record is left to the program's end.
        for (;;) xpp::sleep(100);
    }));
    // The start must not go on before the record is appended and filled; the wait is bounded in
    // case the thread does not get that far.
    held->wait(2000);
}

}  // namespace

// ZY_ARG1, ZY_ARG2: the arguments; ZY_READ_ONLY=1: the current folder takes no new file; ZY_FILE_LIMIT: the
// start writes no file past that many bytes, as on a full disk; ZY_HOLD=1: another thread holds an appended
// record of T.DBF; ZY_VAULT_AGAIN=1: once the window stands, Vault > Vault is picked, VAULT.CDX is deleted
// and it is picked again (vault.txt: whether the vault browser was open after each); ZY_END: "closebox" ends
// through the main window's close box, else File > Exit. Writes report.txt once the main window stands and
// windows.txt (the forms alive) at the end.
ZY_CHILD_SCENARIO(shell_start) {
    // The exit hooks are set before the start-up, because a start that fails ends the program from
    // inside MainStart and the lines after that call do not run.
    zytest::recordAtExit();
    // The main window counts as one of the siblings: "1" means that it stood alone at the end, "0"
    // that no form was alive.
    xpp::atProgramExit([](const xpp::ProgramExit&) {
        WriteLines("windows.txt", {std::to_string(zy::VeksDialog::Siblings().size())});
    });
    if (Env("ZY_READ_ONLY") == "1") {
        // The folder refuses new files from the start; it takes the records again at the end (this hook runs
        // before the ones above).
        ::chmod(".", 0555);
        // Hooks run in the reverse order of their registration, so this one must come after the
        // two above: the folder is writable again by the time they write their files.
        xpp::atProgramExit([](const xpp::ProgramExit&) { ::chmod(".", 0755); });
    }
    zy::StartUp();
    if (Env("ZY_HOLD") == "1") HoldAnAppendedRecord();
    // Queued ahead of the start, since a box raised inside MainStart has to be answered while that
    // call is still running.
    GuiDriver::answerNextMessageBox("OK");
    // Optional, so that the limit can be lifted by hand straight after the start. If it lasted
    // longer, a limit of 100 bytes would also cut the reports written below.
    std::optional<zytest::FileSizeLimit> full;
    if (!Env("ZY_FILE_LIMIT").empty()) full.emplace(rlim_t(std::stoul(Env("ZY_FILE_LIMIT"))));
    auto main = zy::MainStart(Env("ZY_ARG1"), Env("ZY_ARG2"));
    full.reset();
    GuiDriver::settle();
    // The flags belong to a Qt widget, which may be touched only in the GUI thread, so the
    // question is passed over to it. A window without a widget counts as not on top.
    const bool onTop = xpp::guiCall(
        [&] { return main->widget() && (main->widget()->windowFlags() & Qt::WindowStaysOnTopHint) != 0; });
    const auto pos = main->currentPos();
    const auto size = main->currentSize();
    // One line for each value, eight in all; the tests read them by position, so a new value
    // belongs at the end.
    WriteLines(
        "report.txt",
        {main->getTitle(), std::to_string(pos.x) + "," + std::to_string(pos.y),
         std::to_string(size.width) + "x" + std::to_string(size.height), onTop ? "on top" : "not on top",
         main->isVisible() ? "visible" : "hidden", MenuReport(*main), main->WorkPath,
         xpp::dbeSetDefault() + " deleted hidden=" + std::to_string(xpp::set(xpp::SET_DELETED).log())});
    if (Env("ZY_VAULT_AGAIN") == "1") {
        const auto browserOpen = [&main] { return main->VaultOpener().IsOpen(); };
        // The answer queued before the start is meant for the box of the start; the first pick
        // with a damaged index raises a box of its own and needs another.
        GuiDriver::answerNextMessageBox("OK");
        GuiDriver::pickMenu(*main, "~Vault/~Vault");
        GuiDriver::settle();
        const bool first = browserOpen();
        // The relative name works because the vault lies in the child's current folder. Only the
        // index goes; the table and its memo file stay for the second pick.
        std::filesystem::remove("VAULT.CDX");
        GuiDriver::pickMenu(*main, "~Vault/~Vault");
        // The result can be ignored here, as the next line writes down whether the browser is
        // open, also when the wait ran out.
        GuiDriver::pumpUntil(browserOpen);
        WriteLines("vault.txt", {std::to_string(first), std::to_string(browserOpen())});
    }
    if (Env("ZY_END") == "closebox")
        GuiDriver::closeWindow(*main);
    else
        GuiDriver::pickMenu(*main, "~File/E~xit");
    // The condition is false each time, so events are pumped until the program ends itself. Coming
    // back from this call means that it did not, and the code 98 then fails the tests, which
    // expect 0.
    GuiDriver::pumpUntil([] { return false; });
    return 98;
}

// Gives each test a fresh folder that serves the child as current folder and as home. The test
// runs the child to its end, then looks at the files left there: the recorded boxes, the reports
// and the vault.
class ShellStart : public ::testing::Test {
  protected:
    void SetUp() override {
        // The static makes the registration happen once for the whole test process; the comma
        // drops the call's result and gives true.
        static const bool engines = (zy::dbeSys(), true);  // FOXCDX for looking at the files here
        (void)engines;
    }
    zytest::TempDir dir;
    // Takes the extra settings by value, so that the two arguments and the home can be added to
    // them, and returns the child's exit code.
    int Run(const std::string& arg1, const std::string& arg2, std::vector<std::string> env = {}) {
        env.push_back("ZY_ARG1=" + arg1);
        env.push_back("ZY_ARG2=" + arg2);
        env.push_back("ZYUTILITY_HOME=" + dir.path().string());
        return zytest::runChild("shell_start", dir.path().string(), env);
    }
};

TEST_F(ShellStart, AMissingArgumentGivesOnlyItsBoxAndCreatesNothing) {
    struct Case {
        std::string arg1, arg2, text;
    };
    // An argument of blanks counts as missing, and the work folder is checked first: with both
    // arguments empty only the first one is told.
    const std::vector<Case> cases = {
        {"", "", "ERROR-No Workdir set as perameter1"},
        {"   ", "DEMO.XPJ", "ERROR-No Workdir set as perameter1"},
        {"/tmp/work", "", "ERROR-No Project name set as perameter2"},
    };
    for (const auto& c : cases) {
        // A new folder for each case keeps the boxes and files of one run out of the checks of the
        // next.
        zytest::TempDir folder;
        const int code = zytest::runChild(
            "shell_start", folder.path().string(),
            {"ZY_ARG1=" + c.arg1, "ZY_ARG2=" + c.arg2, "ZYUTILITY_HOME=" + folder.path().string()});
        EXPECT_EQ(code, 0) << "'" << c.arg1 << "' '" << c.arg2 << "'";
        const auto boxes = zytest::readBoxes(folder.path().string());
        ASSERT_EQ(boxes.size(), 1u) << "'" << c.arg1 << "' '" << c.arg2 << "'";
        EXPECT_EQ(boxes[0].title, "ZYUtility ERROR");
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].buttons, "OK");
        // The file being there shows that the exit hooks ran, and its "0" that no form had been
        // left alive.
        EXPECT_EQ(ReadLines(folder.file("windows.txt")), std::vector<std::string>{"0"});
        EXPECT_TRUE(VaultFiles(folder.path()).empty());
        EXPECT_FALSE(std::filesystem::exists(folder.file("report.txt")));
    }
}

TEST_F(ShellStart, MainWindowStandsOnTopWithItsTitleGeometryAndMenus) {
    const std::string work = dir.path().string();
    ASSERT_EQ(Run(work, "/x/y/DEMO.XPJ"), 0);
    EXPECT_TRUE(zytest::readBoxes(work).empty());
    const auto report = ReadLines(dir.file("report.txt"));
    ASSERT_EQ(report.size(), 8u);
    EXPECT_EQ(report[0], "ZYUtility Ver 1.0B    Project: DEMO.XPJ");
    // The numbers belong to a desktop of 1024 by 768: 15 percent of 1024 is 153.6, so either
    // neighbour is accepted, and 768 less 90 is 678.
    EXPECT_TRUE(report[1] == "153,678" || report[1] == "154,678") << report[1];
    EXPECT_EQ(report[2], "300x80");
    EXPECT_EQ(report[3], "on top");
    EXPECT_EQ(report[4], "visible");
    EXPECT_EQ(report[5],
              "~File:[Error Logs][~Copy Files][~Erase Files][~Make Directory][~Make Setup][E~xit] "
              "~Data:[~Kestrix][-] ~Vault:[~Vault] ");
    EXPECT_EQ(report[6], work);
    EXPECT_EQ(report[7], "FOXCDX deleted hidden=1");
}

TEST_F(ShellStart, FirstStartCreatesTheVaultWithItsFieldsAndTags) {
    ASSERT_EQ(Run(dir.path().string(), "DEMO.XPJ"), 0);
    auto names = VaultFiles(dir.path());
    // Sorting makes the check independent of the order in which the folder lists its files.
    // Capitals sort before small letters, so CDX comes first.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"VAULT.CDX", "VAULT.dbf", "VAULT.fpt"}));

    // Opened alone and read-only, which works only once the child has let go of the table.
    ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", dir.file("VAULT.dbf"), "V", false, true));
    const xpp::Value structure = xpp::dbStruct();
    std::vector<std::string> fields;
    for (const auto& row : *structure.arr()) {
        // A row of the structure holds name, type, length and decimals, here counted from 0; the
        // first one becomes "CODENAME C 20 0".
        const auto& r = *row.arr();
        fields.push_back(r[0].str() + " " + r[1].str() + " " + std::to_string(int(r[2].num())) + " " +
                         std::to_string(int(r[3].num())));
    }
    EXPECT_EQ(fields, (std::vector<std::string>{"CODENAME C 20 0", "COMMENT C 100 0", "CODETYPE C 10 0",
                                                "CODE M 10 0"}));
    EXPECT_EQ(xpp::lastRec(), 0u);
    // Stops the test if the count is wrong, because the lines below ask for tags 1 and 2 by
    // number.
    ASSERT_EQ(xpp::ordCount(), 2);
    EXPECT_EQ(xpp::ordName(1), "NAME");
    EXPECT_EQ(xpp::ordKey(1), "UPPER(CODENAME)");
    EXPECT_EQ(xpp::ordName(2), "TYPE");
    EXPECT_EQ(xpp::ordKey(2), "UPPER(CODETYPE)+UPPER(CODENAME)");
    xpp::dbCloseAll();
}

TEST_F(ShellStart, AVaultHeldExclusivelyElsewhereEndsTheStartWithoutAWindow) {
    // One field is enough, as the child is turned away when it opens the table.
    xpp::dbCreate(dir.file("VAULT.dbf"), xpp::Value::array({xpp::Value::array({"CODENAME", "C", 20, 0})}),
                  "FOXCDX");
    // The table is held by this process, not shared, and must stay open until the child has ended;
    // closing it earlier would let the start succeed.
    ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", dir.file("VAULT.dbf"), "HELD", false, false));
    EXPECT_EQ(Run(dir.path().string(), "DEMO.XPJ"), 0);
    xpp::dbCloseAll();
    const auto boxes = zytest::readBoxes(dir.path().string());
    ASSERT_EQ(boxes.size(), 1u);
    // A table in use elsewhere gets this short text without a reason and ends the program, with
    // exit code 0 all the same. A damaged or unwritable vault, tested further down, gets a longer
    // text and the program goes on.
    EXPECT_EQ(boxes[0].text, "Could not open VAULT.DBF");
    EXPECT_EQ(boxes[0].title, xpp::kDefaultBoxTitle);
    EXPECT_EQ(ReadLines(dir.file("windows.txt")), std::vector<std::string>{"0"});
    EXPECT_FALSE(std::filesystem::exists(dir.file("report.txt")));
}

TEST_F(ShellStart, ExitAndTheCloseBoxEndWithCodeZeroAndWriteAnotherThreadsAppendedRecord) {
    // Each way of ending gets its own folder and its own table, so the second run cannot pass on a
    // record written by the first.
    for (const std::string end : {"menu", "closebox"}) {
        zytest::TempDir folder;
        xpp::dbCreate(folder.file("T.DBF"), xpp::Value::array({xpp::Value::array({"NAME", "C", 10, 0})}),
                      "DBFNTX");
        const int code =
            zytest::runChild("shell_start", folder.path().string(),
                             {"ZY_ARG1=" + folder.path().string(), "ZY_ARG2=DEMO.XPJ", "ZY_HOLD=1",
                              "ZY_END=" + end, "ZYUTILITY_HOME=" + folder.path().string()});
        EXPECT_EQ(code, 0) << end;
        EXPECT_TRUE(std::filesystem::exists(folder.file("report.txt"))) << end;
        EXPECT_TRUE(zytest::readBoxes(folder.path().string()).empty()) << end;

        // Header count and the record's bytes, as another program reads them.
        const std::string bytes = zytest::readBytes(folder.file("T.DBF"));
        // The fixed part of a DBF header is 32 bytes long; a shorter file would make the reads
        // below run past its end.
        ASSERT_GT(bytes.size(), 32u) << end;
        // Goes through an unsigned byte first, since a char above 127 could otherwise turn
        // negative and spoil the sum.
        const auto u8 = [&](std::size_t i) { return std::uint32_t(std::uint8_t(bytes[i])); };
        // Bytes 4 to 7 hold the record count, lowest byte first, so 1, 0, 0, 0 reads as 1. A count
        // still at 0 would hide the record from other programs even if its bytes were in the file.
        EXPECT_EQ(u8(4) | u8(5) << 8 | u8(6) << 16 | u8(7) << 24, 1u) << end;
        // Bytes 8 and 9 give the header's length, which is also where the first record begins.
        const std::size_t headerLen = u8(8) | u8(9) << 8;
        // Eleven bytes are one for the deletion mark, blank for a live record, and ten for NAME,
        // where "KEPT" is filled up with six blanks.
        EXPECT_EQ(bytes.substr(headerLen, 11), " KEPT      ") << end;

        // Every table closed: both open alone here.
        ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", folder.file("T.DBF"), "T", false, false)) << end;
        EXPECT_EQ(xpp::lastRec(), 1u);
        ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", folder.file("VAULT.dbf"), "V", false, false)) << end;
        EXPECT_EQ(xpp::ordCount(), 2);
        xpp::dbCloseAll();
    }
}

namespace {

// A vault of one snippet with both tags, as the program leaves it, in `dir`.
void MakeVault(const zytest::TempDir& dir) {
    // The same four fields and two tags that the first-start test expects of the program; a change
    // to the vault's structure has to be made in both places.
    const xpp::Value structure = xpp::Value::array(
        {xpp::Value::array({"CODENAME", "C", 20, 0}), xpp::Value::array({"COMMENT", "C", 100, 0}),
         xpp::Value::array({"CODETYPE", "C", 10, 0}), xpp::Value::array({"CODE", "M", 10, 0})});
    xpp::dbCreate(dir.file("VAULT.dbf"), structure, "FOXCDX");
    ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", dir.file("VAULT.dbf"), "V", false, false));
    // Both tags go into the one index file VAULT.CDX, which takes its name from the table.
    xpp::ordCreate(dir.file("VAULT"), "NAME", "UPPER(CODENAME)");
    xpp::ordCreate(dir.file("VAULT"), "TYPE", "UPPER(CODETYPE)+UPPER(CODENAME)");
    xpp::dbAppend();
    xpp::fieldPut("CODENAME", xpp::Value("printf"));
    xpp::fieldPut("CODETYPE", xpp::Value("C"));
    xpp::fieldPut("CODE", xpp::Value("printf(\"%d\", n);"));
    // The tests cut, spoil and delete these files next, so they must be written out and closed
    // first.
    xpp::dbCloseAll();
}

// Overwrites `n` bytes of `file` at `at` with `byte`.
void Spoil(const std::string& file, std::size_t at, std::size_t n, char byte) {
    std::string bytes = zytest::readBytes(file);
    // Puts in as many bytes as it takes out, so the file keeps its size and only its contents are
    // wrong. The range has to lie inside the file: past the end, replace throws or the file grows.
    bytes.replace(at, n, std::string(n, byte));
    // The stream is a temporary and closes at the end of the statement, so the bytes are in the
    // file before the function returns.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Maps each vault file's name to its whole contents. Comparing two such maps shows a file made,
// removed or changed in a single check.
std::map<std::string, std::string> VaultBytes(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& name : VaultFiles(dir)) files[name] = zytest::readBytes((dir / name).string());
    return files;
}

}  // namespace

// The vault met at start damaged, in a folder the user may not write, or on a full disk: told in words (the
// file, the folder, what to do) with no error box, and the program goes on without the vault, its window
// standing; no vault file is made, changed or taken away, and none is left half made.
TEST_F(ShellStart, AVaultThatCannotBeOpenedIsToldInWordsAndTheProgramGoesOn) {
    namespace fs = std::filesystem;
    // One way to find the vault unusable: how the folder is prepared, how the child is started,
    // and the words expected in the box.
    struct Case {
        const char* name;
        std::function<void(const zytest::TempDir&)> prepare;
        bool asNobody;          // started by another user than the files' owner
        bool folderReadOnly;    // the folder of mode 0555, refusing new files
        const char* fileLimit;  // the start writes no file past that many bytes ("": no limit)
        std::string told;       // after "Could not open VAULT.DBF: ", the folder's path standing for "@"; a
                                // "*" stands for the engine's description of the damage
    };
    // Leaves the table and its memo file without an index, a state in which the program has to
    // write a new VAULT.CDX and can be refused.
    const auto onlyTable = [](const zytest::TempDir& d) {
        MakeVault(d);
        fs::remove(d.file("VAULT.CDX"));
    };
    const std::string cutTable =
        "@VAULT.dbf is damaged: the file ends inside its record 1|Restore @VAULT.dbf from a backup, or move "
        "the "
        "vault's files out of @: the program then makes an empty vault.";
    const Case cases[] = {
        {"an index of which the first page is spoilt",
         [](const zytest::TempDir& d) {
             MakeVault(d);
             Spoil(d.file("VAULT.CDX"), 0, 16, 'X');
         },
         false, false, "",
         "@VAULT.CDX is damaged: *|Delete @VAULT.CDX: the program makes the vault's index again from its "
         "table "
         "when it opens the vault next."},
        {"a table cut inside its last record",
         [](const zytest::TempDir& d) {
             MakeVault(d);
             // The fields CODENAME, COMMENT and CODETYPE alone take 130 bytes, so cutting 40 ends
             // the file inside its only record while the header still counts one.
             fs::resize_file(d.file("VAULT.dbf"), fs::file_size(d.file("VAULT.dbf")) - 40);
         },
         false, false, "", cutTable},
        {"a table whose header is zeroed",
         [](const zytest::TempDir& d) {
             MakeVault(d);
             // Blanks just the 32 bytes of the fixed header; the field descriptions and the record
             // behind it stay as they were.
             Spoil(d.file("VAULT.dbf"), 0, 32, '\0');
         },
         false, false, "",
         "@VAULT.dbf is damaged: its header is blank|Restore @VAULT.dbf from a backup, or move the vault's "
         "files "
         "out of @: the program then makes an empty vault."},
        {"a table missing while its memo and index files are there",
         [](const zytest::TempDir& d) {
             MakeVault(d);
             fs::remove(d.file("VAULT.dbf"));
         },
         false, false, "",
         "@VAULT.dbf is missing, but VAULT.fpt and VAULT.CDX are still there, so no new vault is made over "
         "them.|Restore VAULT.dbf from a backup, or move VAULT.fpt and VAULT.CDX out of @: the program then "
         "makes an empty vault."},
        {"a memo file missing",
         [](const zytest::TempDir& d) {
             MakeVault(d);
             fs::remove(d.file("VAULT.fpt"));
         },
         false, false, "",
         "the vault's memo file @VAULT.fpt is missing.|Restore it from a backup: without it the vault's "
         "texts "
         "cannot be read."},
        {"an empty folder that takes no file", [](const zytest::TempDir&) {}, true, true, "",
         "The folder @ cannot take the new file VAULT.fpt (Permission denied).|Make the folder writable for "
         "you, or start the program in a folder you may write to."},
        {"a missing index in a folder that takes no file", onlyTable, true, true, "",
         "The folder @ cannot take the new file VAULT.CDX (Permission denied).|Make the folder writable for "
         "you, or start the program in a folder you may write to."},
        {"a table the user may only read",
         [](const zytest::TempDir& d) {
             MakeVault(d);
             for (const auto& f : fs::directory_iterator(d.path()))
                 fs::permissions(f.path(), fs::perms(0444));
         },
         true, false, "",
         "@VAULT.dbf: File cannot be opened (Access is denied)|Make the file readable and writable, then "
         "start "
         "the program again."},
        {"an empty folder on a full disk", [](const zytest::TempDir&) {}, false, false, "100",
         "The disk of the folder @ is full: VAULT.fpt could not be written (File too large).|Make room on "
         "that "
         "disk."},
        {"a missing index on a full disk", onlyTable, false, false, "1024",
         "The disk of the folder @ is full: VAULT.CDX could not be written (File too large).|Make room on "
         "that "
         "disk."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zytest::TempDir folder;
        const fs::path home = folder.path() / "home";
        // The home is a folder of its own here, so closing the vault's folder to new files does
        // not close the home as well.
        fs::create_directory(home);
        c.prepare(folder);
        // Taken after the preparation, so the damage is part of the state that has to be found
        // unchanged at the end.
        const auto before = VaultBytes(folder.path());

        std::vector<std::string> env = {"ZY_ARG1=" + folder.path().string(), "ZY_ARG2=DEMO.XPJ",
                                        "ZYUTILITY_HOME=" + home.string()};
        // An empty limit leaves the variable unset, which the child takes as no limit.
        if (*c.fileLimit) env.push_back(std::string("ZY_FILE_LIMIT=") + c.fileLimit);
        if (c.folderReadOnly) env.push_back("ZY_READ_ONLY=1");
        const int code = c.asNobody ? zytest::runChildAsNobody("shell_start", folder.path().string(), env)
                                    : zytest::runChild("shell_start", folder.path().string(), env);
        EXPECT_EQ(code, 0) << zytest::readBytes(folder.file("child.err"));

        // The path with links resolved and a closing separator, so "@VAULT.dbf" becomes the full
        // name of the file.
        const std::string at = fs::canonical(folder.path()).string() + "/";
        std::string told = c.told;
        // The search goes on behind the path just put in, so an "@" inside the path itself is not
        // replaced again and the loop ends.
        for (auto p = told.find('@'); p != std::string::npos; p = told.find('@', p + at.size()))
            told.replace(p, 1, at);
        const auto boxes = zytest::readBoxes(folder.path().string());
        ASSERT_EQ(boxes.size(), 1u);
        const std::string lead = "Could not open VAULT.DBF: ";
        const std::string tail =
            "|The program goes on without the vault; Vault > Vault opens it once it can be opened.";
        const std::string& text = boxes[0].text;
        // With a "*" only the parts before and behind it can be compared, as the engine's own
        // words stand between them.
        if (const auto star = told.find('*'); star != std::string::npos) {
            // The size less 1 leaves out the "*" itself, so the text must be at least one
            // character longer than its fixed parts: an empty description fails. It also keeps the
            // subtraction below from going under zero.
            ASSERT_GT(text.size(), lead.size() + told.size() - 1 + tail.size()) << text;
            EXPECT_EQ(text.substr(0, lead.size() + star), lead + told.substr(0, star));
            // Counts back from the end of the text. For "ab*cd" the star is at 2 and the size is
            // 5, so 5 - 2 - 1 = 2 characters stand behind it, followed by the closing sentence.
            EXPECT_EQ(text.substr(text.size() - (told.size() - star - 1) - tail.size()),
                      told.substr(star + 1) + tail);
        } else {
            EXPECT_EQ(text, lead + told + tail);
        }
        EXPECT_EQ(boxes[0].title, xpp::kDefaultBoxTitle);
        EXPECT_EQ(ReadLines(folder.file("windows.txt")), std::vector<std::string>{"1"})
            << "the main window stood to the end, and no vault browser";
        EXPECT_EQ(VaultBytes(folder.path()), before) << "no vault file made, changed or taken away";
    }
}

// A damaged index told at start: Vault > Vault tells it again and opens nothing; once the user has deleted
// the index, Vault > Vault makes it anew from the table and opens the browser, the snippet kept.
TEST_F(ShellStart, TheVaultMenuOpensTheVaultOnceItsDamagedIndexIsDeleted) {
    MakeVault(dir);
    Spoil(dir.file("VAULT.CDX"), 0, 16, 'X');
    ASSERT_EQ(Run(dir.path().string(), "DEMO.XPJ", {"ZY_VAULT_AGAIN=1"}), 0);
    const auto boxes = zytest::readBoxes(dir.path().string());
    // One box comes from the start and one from the first pick; the pick after the index was
    // deleted must add none.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, boxes[0].text);
    EXPECT_NE(boxes[0].text.find("VAULT.CDX is damaged"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(ReadLines(dir.file("vault.txt")), (std::vector<std::string>{"0", "1"}))
        << "not open while damaged, open once deleted";

    ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", dir.file("VAULT.dbf"), "V", false, true));
    ASSERT_EQ(xpp::ordCount(), 2);
    // Looks through each tag in turn, since an index made again with a tag missing or empty would
    // still let the table open.
    for (const char* tag : {"NAME", "TYPE"}) {
        xpp::ordSetFocus(tag);
        xpp::dbGoTop();
        // The field comes back filled with blanks to its 20 characters, so they are cut before
        // comparing.
        EXPECT_EQ(xpp::rtrim(xpp::fieldGet("CODENAME").str()), "printf") << tag;
        EXPECT_EQ(xpp::ordKeyCount(), 1u) << tag;
    }
    // The snippet's text lives in the memo file, so this shows that making the index again left
    // the record's link to it intact.
    EXPECT_EQ(xpp::fieldGet("CODE").str(), "printf(\"%d\", n);");
    xpp::dbCloseAll();
}
