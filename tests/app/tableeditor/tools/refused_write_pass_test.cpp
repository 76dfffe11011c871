// Passes of the editor that write records or files, met by a write the system refuses (the process may not
// write past a file size, as on a full disk): each pass stops with one message naming the file and the
// reason, the error handler is never reached, the editor runs on with its table in its window, and every
// file the pass touches reads back whole: what was written before the refusal stays, and a pack, which
// works on a copy, leaves every file as it was.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/dbe/filter_functions.h"
#include "platform/dbe/order_functions.h"
#include "platform/macro/compile.h"
#include "platform/value/convert.h"
#include "platform/value/text.h"
#include "support/counted_breaks.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "tests/app/tableeditor/tools/tool_dialog_fixture.h"

using xpp::Value;
using xpp::test::GuiDriver;
namespace fs = std::filesystem;

namespace {

class RefusedWritePassTest : public zytest::ToolDialogTest {
  protected:
    void SetUp() override {
        ToolDialogTest::SetUp();
        GuiDriver::clearMessageBoxes();
        xpp::setDefaultErrorBlock(zytest::countingBreak(errors));
    }
    void TearDown() override {
        ToolDialogTest::TearDown();
        xpp::setDefaultErrorBlock(Value());
    }

    // `count` records NAME C 10 ("<prefix>1", ...) and PAD C 250 (the name again): wide records, so that the
    // table is larger than its order file and only the table meets the size limit.
    std::string makeWide(const std::string& name, const std::string& prefix, int count) {
        const std::string file = data.file(name);
        std::vector<std::vector<Value>> recs;
        for (int i = 1; i <= count; ++i)
            recs.push_back({Value(prefix + std::to_string(i)), Value(prefix + std::to_string(i))});
        zytest::makeTable(file, {{"NAME", "C", 10, 0}, {"PAD", "C", 250, 0}}, recs);
        return file;
    }
    // The file of the folder whose name, in any letter case, is `name`, by its name on disk.
    std::string onDisk(const std::string& name) {
        for (const auto& e : fs::directory_iterator(data.path()))
            if (xpp::upper(e.path().filename().string()) == xpp::upper(name)) return e.path().string();
        return data.file(name);
    }
    static std::map<std::string, std::string> folderBytes(const fs::path& dir) {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(dir)) {
            files[e.path().filename().string()] = zytest::readBytes(e.path().string());
        }
        return files;
    }

    // The last message is the pass's own, naming `file` and the reason; nothing reached the error handler;
    // the editor takes work, and its window shows its table with `records` records and `orders` orders.
    void expectStopped(const std::string& file, std::uint32_t records, int orders) {
        EXPECT_EQ(errors.load(), 0);
        const auto texts = boxTexts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), "Can't write " + file + ": File too large. The run stopped there.");
        EXPECT_TRUE(editor->running());
        ASSERT_TRUE(inEditor([&] {
            xpp::dbSelectArea(window->area);
            EXPECT_TRUE(xpp::used());
            EXPECT_EQ(xpp::lastRec(), records);
            EXPECT_EQ(xpp::ordCount(), orders);
        }));
    }

    // Opens `file` in this thread with `bags` and checks that the first order holds one key per record,
    // each found by a seek of its record's NAME; gives the NAMEs by record.
    std::vector<std::string> namesWithOrder(const std::string& file, const std::vector<std::string>& bags) {
        std::vector<std::string> names;
        EXPECT_TRUE(xpp::dbUseArea(true, "DBFNTX", file, "BACK", true, true));
        for (const auto& b : bags) xpp::ordListAdd(b);
        for (std::uint32_t r = 1; r <= xpp::lastRec(); ++r) {
            xpp::dbGoto(r);
            names.push_back(xpp::rtrim(xpp::fieldGet(1).str()));
        }
        if (!bags.empty()) {
            xpp::ordSetFocus(1);
            EXPECT_EQ(xpp::ordKeyCount(), names.size());
            for (std::uint32_t r = 1; r <= names.size(); ++r) {
                EXPECT_TRUE(xpp::dbSeek(Value(names[r - 1]))) << names[r - 1];
                EXPECT_EQ(xpp::recNo(), r) << names[r - 1];
            }
        }
        xpp::dbCloseArea();
        return names;
    }

    std::atomic<int> errors{0};
};

TEST_F(RefusedWritePassTest, ABulkReplaceOfAMemoWhoseMemoFileCannotGrowStopsWithWhatWasReplacedKept) {
    // M.DBF: NAME C 10 and NOTES M over 20 records, NAME.NTX open. Each new memo needs three new blocks.
    const std::string file = data.file("M.DBF");
    std::vector<std::vector<Value>> recs;
    for (int i = 1; i <= 20; ++i)
        recs.push_back({Value("P" + std::to_string(i)), Value("note " + std::to_string(i))});
    zytest::makeTable(file, {{"NAME", "C", 10, 0}, {"NOTES", "M", 10, 0}}, recs);
    // A filter that lets every record through: the window has it again after the stop.
    start(file, [&] {
        xpp::ordCreate(data.file("NAME.NTX"), "NAME", "NAME");
        xpp::ordSetFocus(0);
        xpp::dbSetFilter(xpp::evalMacro("{||NAME='P'}"), "NAME='P'");
        xpp::dbGoTop();
    });
    const std::string memo = onDisk("M.DBT");
    ASSERT_TRUE(GuiDriver::focus(*browse));
    ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::KEY_RIGHT) && inEditor([] {}));
    ASSERT_TRUE(inEditor([&] { ASSERT_EQ(browse->colPos(), 3); }));
    auto d = openDialog(xpp::keyAlt('R'), "Bulk Replace Data");
    ASSERT_TRUE(d);
    xpp::test::typeInto(*get<xpp::XbpSle>(*d, "With"), "REPLICATE('x', 1200)");
    {
        zytest::FileSizeLimit full(fs::file_size(memo) + 4000);
        for (const char* a : {"OK", "Yes", "OK"}) GuiDriver::answerNextMessageBox(a);
        ASSERT_TRUE(click(*d, "Replace"));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !GuiDriver::dialogTitled("Bulk Replace Data"); }));
    }
    ASSERT_NO_FATAL_FAILURE(expectStopped(memo, 20, 1));
    ASSERT_TRUE(inEditor([] { EXPECT_EQ(xpp::dbFilter(), "NAME='P'"); }));
    editor.reset();

    // The first records hold the new memo, the others their own; the order has every record.
    const auto names = namesWithOrder(file, {data.file("NAME.NTX")});
    ASSERT_EQ(names.size(), 20u);
    ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", file, "BACK", true, true));
    std::uint32_t replaced = 0;
    for (std::uint32_t r = 1; r <= 20; ++r) {
        xpp::dbGoto(r);
        EXPECT_EQ(names[r - 1], "P" + std::to_string(r));
        const std::string note = xpp::fieldGet(2).str();
        if (note == std::string(1200, 'x'))
            EXPECT_EQ(++replaced, r);
        else
            EXPECT_EQ(note, "note " + std::to_string(r));
    }
    xpp::dbCloseArea();
    EXPECT_GT(replaced, 0u);
    EXPECT_LT(replaced, 20u);
}

TEST_F(RefusedWritePassTest, AnImportIntoATableThatCannotGrowStopsWithTheRecordsAppendedBeforeKept) {
    const std::string file = makeWide("T.DBF", "T", 100);
    const std::string source = makeWide("S.DBF", "S", 60);
    start(file, [&] {
        xpp::ordCreate(data.file("NAME.NTX"), "NAME", "NAME");
        xpp::dbGoTop();
    });
    ASSERT_TRUE(GuiDriver::focus(*browse));
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextFileDialog({source});
    auto engines = openDialog(xpp::keyAlt('A'), source);
    ASSERT_TRUE(engines);
    ASSERT_TRUE(click(*engines, "Open"));
    std::shared_ptr<xpp::XbpDialog> d;
    ASSERT_TRUE(GuiDriver::pumpUntil(
        [&] { return (d = GuiDriver::dialogTitled("Import Data From " + source)) != nullptr; }));
    ASSERT_TRUE(click(*d, ">>"));
    const auto sourceBytes = folderBytes(data.path())["S.DBF"];
    {
        // Room for ten more records.
        zytest::FileSizeLimit full(fs::file_size(file) + 10 * 261);
        GuiDriver::clearMessageBoxes();
        for (const char* a : {"Yes", "OK"}) GuiDriver::answerNextMessageBox(a);
        ASSERT_TRUE(click(*d, "Import"));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }));
    }
    std::uint32_t records = 0;
    ASSERT_TRUE(inEditor([&] {
        xpp::dbSelectArea(window->area);
        records = xpp::lastRec();
    }));
    ASSERT_NO_FATAL_FAILURE(expectStopped(file, records, 1));
    ASSERT_TRUE(closeDialog(*d));
    editor.reset();

    // The table: its own records, then the source's first ones in order, each in the order.
    const auto names = namesWithOrder(file, {data.file("NAME.NTX")});
    ASSERT_EQ(names.size(), records);
    ASSERT_GT(records, 100u);
    ASSERT_LT(records, 160u);
    for (std::uint32_t r = 1; r <= records; ++r)
        EXPECT_EQ(names[r - 1], r <= 100 ? "T" + std::to_string(r) : "S" + std::to_string(r - 100));
    EXPECT_EQ(folderBytes(data.path())["S.DBF"], sourceBytes);
}

TEST_F(RefusedWritePassTest, AnExportToATargetThatCannotGrowStopsWithTheTargetWholeAndTheTableAsItWas) {
    const std::string file = makeWide("T.DBF", "T", 60);
    start(file);
    const auto before = folderBytes(data.path());
    ASSERT_TRUE(GuiDriver::focus(*browse));
    GuiDriver::answerNextMessageBox("Yes");
    auto d = openDialog(xpp::keyAlt('C'), "Export Data");
    ASSERT_TRUE(d);
    ASSERT_TRUE(click(*d, ">>"));
    const std::string target = data.file("OUT.DBF");
    {
        zytest::FileSizeLimit full(fs::file_size(file) / 3);
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("Yes");
        GuiDriver::answerNextFileDialog({target});
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(click(*d, "Export"));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }));
    }
    ASSERT_NO_FATAL_FAILURE(expectStopped(target, 60, 0));
    ASSERT_TRUE(closeDialog(*d));
    editor.reset();

    // The table as it was; the target opens whole and holds the table's first records, those that reached
    // the disk before the refusal (records still gathered for one write then are dropped together).
    auto after = folderBytes(data.path());
    ASSERT_EQ(after.count("OUT.DBF"), 1u);
    after.erase("OUT.DBF");
    EXPECT_EQ(after, before);
    const auto copied = namesWithOrder(target, {});
    ASSERT_LT(copied.size(), 60u);
    const std::string bytes = zytest::readBytes(target);
    ASSERT_GT(bytes.size(), 12u);
    const auto word = [&](std::size_t at) {
        return std::size_t(std::uint8_t(bytes[at])) | std::size_t(std::uint8_t(bytes[at + 1])) << 8;
    };
    const std::size_t end = word(8) + copied.size() * word(10);
    EXPECT_TRUE(bytes.size() == end || (bytes.size() == end + 1 && bytes.back() == '\x1a'))
        << "the target holds its records whole and nothing after them";
    for (std::size_t r = 1; r <= copied.size(); ++r) EXPECT_EQ(copied[r - 1], "T" + std::to_string(r));
}

// The same export into a fixed-width and a delimited text file: the pass stops with the message, and the
// target holds whole lines, each the line of a record in order, and nothing after them.
TEST_F(RefusedWritePassTest, AnExportToATextFileThatCannotGrowLeavesWholeLinesOnly) {
    const std::string file = makeWide("T.DBF", "T", 3000);
    start(file);
    for (const char* engine : {"SDFDBE", "DELDBE"}) {
        SCOPED_TRACE(engine);
        const std::string target = data.file(std::string("OUT") + (engine[0] == 'S' ? ".SDF" : ".CSV"));
        ASSERT_TRUE(GuiDriver::focus(*browse));
        GuiDriver::answerNextMessageBox("Yes");
        auto d = openDialog(xpp::keyAlt('C'), "Export Data");
        ASSERT_TRUE(d);
        ASSERT_TRUE(click(*d, ">>"));
        const auto dbe = get<xpp::XbpComboBox>(*d, "DBE");
        ASSERT_TRUE(inEditor([&] { dbe->sle()->setData(std::string(engine)); }));
        {
            zytest::FileSizeLimit full(30000);
            GuiDriver::clearMessageBoxes();
            GuiDriver::answerNextMessageBox("Yes");
            GuiDriver::answerNextFileDialog({target});
            GuiDriver::answerNextMessageBox("OK");
            ASSERT_TRUE(click(*d, "Export"));
            ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }));
        }
        ASSERT_NO_FATAL_FAILURE(expectStopped(target, 3000, 0));
        ASSERT_TRUE(closeDialog(*d));
        // Nothing, when the first block of lines was refused; else lines and the end mark.
        const std::string bytes = zytest::readBytes(target);
        if (!bytes.empty()) {
            EXPECT_EQ(bytes.back(), '\x1a');
        }
        const std::string lines = bytes.substr(0, bytes.empty() ? 0 : bytes.size() - 1);
        ASSERT_TRUE(lines.empty() || lines.substr(lines.size() - 2) == "\r\n") << "the last line is whole";
        std::size_t at = 0;
        int r = 0;
        while (at < lines.size()) {
            const std::size_t end = lines.find("\r\n", at);
            ASSERT_NE(end, std::string::npos);
            const std::string name = "T" + std::to_string(++r);
            const std::string line = lines.substr(at, end - at);
            EXPECT_EQ(line.rfind(engine[0] == 'S' ? name : "\"" + name, 0), 0u) << line;
            at = end + 2;
        }
        EXPECT_LT(r, 3000);
    }
}

// A bulk replace on a delimited table that its window holds shared: every record is written at once, and a
// longer value that the file cannot grow for stops the pass with the file whole, the records before it
// replaced and the others as they were.
TEST_F(RefusedWritePassTest, ABulkReplaceOnADelimitedTableThatCannotGrowLeavesItWhole) {
    const std::string file = data.file("D.CSV");
    xpp::dbCreate(file,
                  Value::array({Value::array({Value("NAME"), Value("C"), Value(40), Value(0)}),
                                Value::array({Value("QTY"), Value("N"), Value(5), Value(0)})}),
                  "DELDBE");
    ASSERT_TRUE(xpp::dbUseArea(true, "DELDBE", file, "D", false, false));
    for (int i = 1; i <= 20; ++i) {
        ASSERT_TRUE(xpp::dbAppend());
        xpp::fieldPut("NAME", Value("d" + std::to_string(i)));
        xpp::fieldPut("QTY", Value(i));
    }
    xpp::dbCloseArea();
    start(file, {}, "DELDBE");
    ASSERT_TRUE(GuiDriver::focus(*browse));
    ASSERT_TRUE(inEditor([&] { ASSERT_EQ(browse->colPos(), 2); }));  // NAME
    auto d = openDialog(xpp::keyAlt('R'), "Bulk Replace Data");
    ASSERT_TRUE(d);
    xpp::test::typeInto(*get<xpp::XbpSle>(*d, "With"), "REPLICATE('x', 40)");
    {
        zytest::FileSizeLimit full(fs::file_size(file) + 100);
        GuiDriver::clearMessageBoxes();
        for (const char* a : {"Yes", "OK"}) GuiDriver::answerNextMessageBox(a);
        ASSERT_TRUE(click(*d, "Replace"));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !GuiDriver::dialogTitled("Bulk Replace Data"); }));
    }
    ASSERT_NO_FATAL_FAILURE(expectStopped(file, 20, 0));
    // The file as the stop left it, while the table is open; closing the table writes nothing more.
    const std::string bytes = zytest::readBytes(file);
    editor.reset();
    EXPECT_EQ(zytest::readBytes(file), bytes);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), '\x1a');
    std::string expected;
    int replaced = 0;
    for (int i = 1; i <= 20; ++i) {
        const std::string x = "\"" + std::string(40, 'x') + "\"," + std::to_string(i) + "\r\n";
        if (replaced == i - 1 && bytes.compare(expected.size(), x.size(), x) == 0) {
            expected += x;
            ++replaced;
        } else {
            expected += "\"d" + std::to_string(i) + "\"," + std::to_string(i) + "\r\n";
        }
    }
    EXPECT_EQ(bytes, expected + "\x1a");
    EXPECT_GT(replaced, 0);
    EXPECT_LT(replaced, 20);
}

TEST_F(RefusedWritePassTest, APackWhoseNewFileCannotGrowLeavesEveryFileAsItWasAndTheTableInItsWindow) {
    // 100 records, every other one deleted; two order files open, the second controlling.
    const std::string file = makeWide("P.DBF", "P", 100);
    start(file, [&] {
        xpp::ordCreate(data.file("NAME.NTX"), "NAME", "NAME");
        xpp::ordCreate(data.file("Pad.ntx"), "PAD", "PAD");
        for (std::uint32_t r = 2; r <= 100; r += 2) {
            xpp::dbGoto(r);
            xpp::dbRLock(r);
            xpp::dbDelete();
        }
        xpp::dbCommit();
        xpp::dbUnlock();
        xpp::ordSetFocus(2);
        xpp::dbGoTop();
    });
    const auto before = folderBytes(data.path());
    {
        // The packed table takes half the table's size; it may grow to a quarter.
        zytest::FileSizeLimit full(fs::file_size(file) / 4);
        GuiDriver::clearMessageBoxes();
        for (const char* a : {"Yes", "Yes", "OK"}) GuiDriver::answerNextMessageBox(a);
        ASSERT_TRUE(GuiDriver::focus(*browse));
        ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::keyAlt('K')));
        ASSERT_TRUE(inEditor([] {}));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }));
    }
    // The message names the new table the pack was writing beside the old one.
    EXPECT_EQ(boxTexts().size(), 3u);
    ASSERT_NO_FATAL_FAILURE(expectStopped(file + ".pk~", 100, 2));
    ASSERT_TRUE(inEditor([&] {
        EXPECT_EQ(xpp::ordNumber(), 2);
        EXPECT_EQ(xpp::ordBagPath(1), data.file("NAME.NTX"));
        EXPECT_EQ(xpp::ordBagPath(2), data.file("Pad.ntx"));
        const xpp::Value shared = xpp::dbInfo(5);
        EXPECT_TRUE(shared.isLogical() && shared.log());
    }));
    editor.reset();

    // Byte for byte as before, nothing beside them; the orders hold every record.
    EXPECT_EQ(folderBytes(data.path()), before);
    const auto names = namesWithOrder(file, {data.file("NAME.NTX"), data.file("Pad.ntx")});
    EXPECT_EQ(names.size(), 100u);
}

}  // namespace
