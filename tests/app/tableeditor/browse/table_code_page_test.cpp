// Tables whose text is in another code page than the program's (tests/fixtures/codepage, written by other
// programs): what the browse shows of their text, what typing and a filter store and find, and what Modify
// keeps of the code page they declare.
#include <filesystem>

#include "app/getfields/xbp_get.h"
#include "app/getfields/xbp_get_column.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/value/text.h"
#include "support/file_bytes.h"
#include "support/fixture_files.h"
#include "tests/app/tableeditor/browse/structure_fixture.h"

using xpp::test::GuiDriver;
using zytest::StruRow;

namespace {

constexpr int kF6 = xpp::KEY_F1 + 5;
constexpr int kName = 2;  // the browse column of NAME, the first field

class TableCodePageTest : public zytest::StructureTest {
  protected:
    void SetUp() override {
        StructureTest::SetUp();
        GuiDriver::clearMessageBoxes();
    }
    // Copies fixture table `name` with the files beside it into the test's folder.
    std::string copyTable(const std::string& name) {
        const std::filesystem::path from = zytest::fixturePath("codepage/" + name + ".dbf");
        for (const char* ext : {".dbf", ".dbt", ".cpg"}) {
            const auto side = std::filesystem::path(from).replace_extension(ext);
            if (std::filesystem::exists(side))
                std::filesystem::copy_file(side, data.file(name + ext),
                                           std::filesystem::copy_options::overwrite_existing);
        }
        return data.file(name + ".dbf");
    }
    // The editor ends, its windows closed, so that another can start on the next table.
    void stop() {
        closeLeftWindows();
        editor.reset();
        window.reset();
        browse.reset();
    }
    // Cell `col` of browse row `row` as the user reads it, without the blanks after it.
    std::string shown(int row, int col) {
        std::string text;
        EXPECT_TRUE(inEditor([&] { text = xpp::rtrim(browse->rowTexts(row).at(std::size_t(col))); }));
        return text;
    }
    // Types `utf8` into the cell under the cursor, as a keyboard types it: its first letter (ASCII) opens the
    // cell editor, the rest go to the editor once it has the focus; then Return.
    void typeIntoCell(const std::string& utf8) {
        ASSERT_TRUE(GuiDriver::pressKey(*browse, utf8[0]));
        std::shared_ptr<xpp::XbpWindow> cellEditor;
        ASSERT_TRUE(GuiDriver::pumpUntil([&] {
            EXPECT_TRUE(inEditor([&] {
                auto c = zy::XbpGetColumn::activeColumn();
                cellEditor = c ? c->editorWindow() : nullptr;
            }));
            return cellEditor && cellEditor->hasInputFocus();
        }));
        ASSERT_TRUE(GuiDriver::typeUnicode(utf8.substr(1)));
        ASSERT_TRUE(GuiDriver::pressKey(*cellEditor, xpp::KEY_ENTER));
        ASSERT_TRUE(inEditor([] {}));
    }
    // NAME of record `recno` as the file stores it (its bytes), without the blanks after it.
    static std::string stored(const std::string& file, std::uint32_t recno) {
        const std::string record = zytest::dbfRecordBytes(file, recno);
        return xpp::rtrim(record.substr(1, 10));
    }
    // The message boxes shown since the last look.
    std::vector<std::string> told() { return boxes(); }
};

TEST_F(TableCodePageTest, TheBrowseShowsTheTextOfEachTableAsItsCodePageMeansIt) {
    const struct {
        const char* table;
        int col;
        const char* shownText;  // in the program's text
    } cases[] = {
        {"dos437", kName, "M\xfcller"},
        {"dos437", kName + 1, "Gr\xfc\xdf" "e, caf\xe9"},  // the memo
        {"dos850", kName, "S\xf8ren"},
        {"utf8shp", kName, "M\xfcller"},
        {"utf8shp", kName + 1, "K\xf6ln"},
        // Letters the program's text has no place for show as "?".
        {"win1251", kName, "????"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " column " + std::to_string(c.col));
        start(copyTable(c.table));
        EXPECT_EQ(shown(1, c.col), c.shownText);
        stop();
    }
}

TEST_F(TableCodePageTest, LettersTypedAreStoredInTheTablesCodePageAndReadBackAsTyped) {
    const struct {
        const char* table;
        const char* typed;   // UTF-8, as the keyboard gives it
        const char* bytes;   // what the file holds then, as the other programs read it back
        const char* shownText;
    } cases[] = {
        {"dos437", "caf\u00e9", "caf\x82", "caf\xe9"},
        {"dos850", "\u00d8re \u00e9", "\x9dre \x82", "\xd8re \xe9"},
        {"utf8shp", "caf\u00e9 \u00df", "caf\xc3\xa9 \xc3\x9f", "caf\xe9 \xdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const std::string file = copyTable(c.table);
        start(file);
        typeIntoCell(c.typed);
        EXPECT_TRUE(told().empty());
        EXPECT_EQ(stored(file, 1), c.bytes);
        EXPECT_EQ(shown(1, kName), c.shownText);
        stop();
    }
}

TEST_F(TableCodePageTest, ALetterTheCodePageLacksOrBytesBeyondAUtf8FieldAreRefusedAndNothingIsStored) {
    const struct {
        const char* table;
        const char* typed;
        const char* message;
    } cases[] = {
        {"dos437", "c\u20ac", "the table's code page (MS-DOS 437) cannot hold <U+20AC>: nothing was stored"},
        // Ten letters, eleven bytes: the field would keep half of the last letter.
        {"utf8shp", "M\u00fcllerstra", "M\xfcllerstra does not fit NAME [C,10,0]: nothing was stored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const std::string file = copyTable(c.table);
        const std::string before = zytest::readBytes(file);
        start(file);
        GuiDriver::answerNextMessageBox("OK");
        typeIntoCell(c.typed);
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
        EXPECT_EQ(told(), std::vector<std::string>{c.message});
        EXPECT_EQ(zytest::readBytes(file), before);
        EXPECT_EQ(shown(1, kName), "M\xfcller");
        stop();
    }
}

TEST_F(TableCodePageTest, AFilterTypedWithALetterBeyondAsciiFindsTheTextTheTableStores) {
    for (const char* table : {"dos437", "utf8shp"}) {
        SCOPED_TRACE(table);
        start(copyTable(table));
        auto d = openDialog(kF6, "Set Scope/Filter");
        ASSERT_TRUE(d);
        auto box = xpp::test::controlNamed<xpp::XbpCheckBox>(d->drawingArea(), "Filter:");
        ASSERT_TRUE(box && GuiDriver::click(*box) && inEditor([] {}));
        auto filter = xpp::test::controlNamed<zy::XbpGet>(d->drawingArea(), "Filter");
        ASSERT_TRUE(filter && GuiDriver::pumpUntil([&] { return filter->hasInputFocus(); }));
        ASSERT_TRUE(GuiDriver::typeUnicode("TRIM(NAME) == \"M\u00fcller\""));
        ASSERT_TRUE(click(*d, "Set"));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Set Scope/Filter"); }));
        EXPECT_TRUE(told().empty());
        std::uint32_t count = 0;
        ASSERT_TRUE(inEditor([&] {
            xpp::dbGoTop();
            while (!xpp::eof()) ++count, xpp::dbSkip();
            xpp::dbGoTop();
        }));
        EXPECT_EQ(count, 1u);
        EXPECT_EQ(recNo(), 1u);
        stop();
    }
}

TEST_F(TableCodePageTest, ModifyStructureKeepsTheCodePageTheTableDeclares) {
    const struct {
        const char* table;
        unsigned byte29;
        const char* cpg;  // "" : none beside the table
    } cases[] = {
        {"dos437", 0x01, ""},
        {"win1251", 0xC9, ""},
        {"utf8shp", 0x00, "UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const std::string file = copyTable(c.table);
        const std::string name = stored(file, 1);
        start(file);
        auto d = openStructure(false);
        ASSERT_TRUE(d);
        std::vector<StruRow> rows = this->rows();
        rows.push_back({"QTY", "N", 5, 0});
        setRows(rows);
        GuiDriver::answerNextMessageBox("Yes");
        ASSERT_TRUE(click(*d, "Modify"));
        EXPECT_EQ(told(), std::vector<std::string>{"Modify structure?"});
        ASSERT_TRUE(click(*d, "Close"));
        stop();
        EXPECT_EQ(zytest::readByteVector(file).at(29), c.byte29);
        EXPECT_EQ(stored(file, 1), name);
        const std::string cpg = data.file(std::string(c.table) + ".cpg");
        EXPECT_EQ(std::filesystem::exists(cpg) ? zytest::readBytes(cpg) : std::string(), c.cpg);
        EXPECT_FALSE(std::filesystem::exists(data.file(std::string(c.table) + "~.cpg")));
    }
}

}  // namespace
