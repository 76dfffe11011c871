// Tables whose text is in another code page than the program's (tests/fixtures/codepage, written by other
// programs): what the browse shows of their text, what typing stores, what a typed key finds, and what Modify
// keeps of the code page they declare.
#include <filesystem>

#include "app/getfields/xbp_get_column.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/xbp_sle.h"
#include "platform/sys/tone.h"
#include "platform/value/text.h"
#include "support/file_bytes.h"
#include "support/fixture_files.h"
#include "tests/app/tableeditor/browse/structure_fixture.h"

using xpp::test::GuiDriver;
using zytest::StruRow;

namespace {

constexpr int kName = 1;  // NAME, the first field, in the texts of a browse row (0: the record number)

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
    // The text of column `col` (0: the record number) of browse row `row` as the user reads it, without the
    // blanks after it.
    std::string shown(int row, int col) {
        std::string text;
        EXPECT_TRUE(inEditor([&] { text = xpp::rtrim(browse->rowTexts(row).at(std::size_t(col))); }));
        return text;
    }
    // The cell editor a key opened, once it has the keys (null when it did not come within the bound).
    std::shared_ptr<xpp::XbpWindow> cellEditorWithKeys() {
        std::shared_ptr<xpp::XbpWindow> cellEditor;
        EXPECT_TRUE(GuiDriver::pumpUntil([&] {
            EXPECT_TRUE(inEditor([&] {
                auto c = zy::XbpGetColumn::activeColumn();
                cellEditor = c ? c->editorWindow() : nullptr;
            }));
            return cellEditor && cellEditor->hasInputFocus();
        }));
        return cellEditor && cellEditor->hasInputFocus() ? cellEditor : nullptr;
    }
    // Types `utf8` into the cell under the cursor, as a keyboard types it: its first letter (ASCII) opens the
    // cell editor, the rest go to the editor once it has the focus; then Return.
    void typeIntoCell(const std::string& utf8) {
        ASSERT_TRUE(GuiDriver::pressKey(*browse, utf8[0]));
        const auto cellEditor = cellEditorWithKeys();
        ASSERT_TRUE(cellEditor);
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

// Names a case by its table in test names and failures.
template <class Case>
std::string TableOf(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.table) + "_" + std::to_string(info.index);
}

struct ShownCase {
    const char* table;
    int col;
    const char* shownText;  // in the program's text
};

class ShownTextTest : public TableCodePageTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(ShownTextTest, TheBrowseShowsTheTextAsTheTablesCodePageMeansIt) {
    start(copyTable(GetParam().table));
    EXPECT_EQ(shown(1, GetParam().col), GetParam().shownText);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ShownTextTest,
    ::testing::Values(ShownCase{"dos437", kName, "M\xfcller"},
                      ShownCase{"dos437", kName + 1,
                                "Gr\xfc\xdf"
                                "e, caf\xe9"},  // the memo
                      ShownCase{"dos850", kName, "S\xf8ren"}, ShownCase{"utf8shp", kName, "M\xfcller"},
                      ShownCase{"utf8shp", kName + 1, "K\xf6ln"},
                      // Letters the program's text has no place for are named, so
                      // that the user sees they are letters it cannot show.
                      ShownCase{"win1251", kName, "<U+0418><U+0432><U+0430><U+043D>"},
                      ShownCase{"cyr1251", kName + 1, "<U+041A><U+0438><U+0435><U+0432>"},
                      ShownCase{"cyr1251", kName + 2, "      12"}),
    TableOf<ShownCase>);

struct TypedCase {
    const char* table;
    const char* typed;  // UTF-8, as the keyboard gives it
    const char* bytes;  // what the file holds then, as the other programs read it back
    const char* shownText;
};

class TypedTextTest : public TableCodePageTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedTextTest, LettersTypedAreStoredInTheTablesCodePageAndReadBackAsTyped) {
    const TypedCase& c = GetParam();
    const std::string file = copyTable(c.table);
    start(file);
    typeIntoCell(c.typed);
    EXPECT_EQ(told(), std::vector<std::string>{});
    EXPECT_EQ(stored(file, 1), c.bytes);
    EXPECT_EQ(shown(1, kName), c.shownText);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TypedTextTest,
    ::testing::Values(TypedCase{"dos437", "caf\u00e9", "caf\x82", "caf\xe9"},
                      TypedCase{"dos850", "Ole \u00d8 \u00e9", "Ole \x9d \x82", "Ole \xd8 \xe9"},
                      TypedCase{"utf8shp", "caf\u00e9 \u00df", "caf\xc3\xa9 \xc3\x9f", "caf\xe9 \xdf"}),
    TableOf<TypedCase>);

struct RefusedCase {
    const char* table;
    const char* typed;
    const char* message;
};

class RefusedTextTest : public TableCodePageTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTextTest, ALetterTheCodePageLacksOrBytesBeyondAUtf8FieldAreRefusedAndNothingIsStored) {
    const RefusedCase& c = GetParam();
    const std::string file = copyTable(c.table);
    const std::string before = zytest::readBytes(file);
    start(file);
    GuiDriver::answerNextMessageBox("OK");
    typeIntoCell(c.typed);
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); })) << stored(file, 1);
    EXPECT_EQ(told(), std::vector<std::string>{c.message});
    EXPECT_EQ(zytest::readBytes(file), before);
    EXPECT_EQ(shown(1, kName), "M\xfcller");
}

INSTANTIATE_TEST_SUITE_P(
    Tables, RefusedTextTest,
    ::testing::Values(
        RefusedCase{"dos437", "c\u20ac",
                    "the table's code page (MS-DOS 437) cannot hold <U+20AC>: nothing was stored"},
        // Ten letters, eleven bytes: the field would keep half of the last letter.
        RefusedCase{"utf8shp", "M\u00fcllerstra",
                    "M\xfcllerstra does not fit NAME [C,10,0]: nothing was stored"}),
    TableOf<RefusedCase>);

class TypedSeekTest : public TableCodePageTest, public ::testing::WithParamInterface<const char*> {};

// The order's keys are the bytes the table stores: a text typed into Seek finds the key that begins with
// what the user typed.
TEST_P(TypedSeekTest, AKeyTypedWithALetterBeyondAsciiFindsTheTextTheTableStores) {
    start(copyTable(GetParam()), [this] { xpp::ordCreate(data.file("NAMES.NTX"), "NAMES", "NAME"); });
    ASSERT_TRUE(GuiDriver::focus(*browse));
    ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::KEY_DOWN));  // Müller, Smith: on Smith
    ASSERT_TRUE(inEditor([] {}));
    ASSERT_EQ(recNo(), 2u);
    auto d = openDialog(xpp::keyAlt('S'), "Seek Record");
    ASSERT_TRUE(d);
    auto text = xpp::test::controlNamed<xpp::XbpSle>(d->drawingArea(), "Seek");
    ASSERT_TRUE(text && GuiDriver::focus(*text));
    ASSERT_TRUE(GuiDriver::typeUnicode("M\u00fc"));
    ASSERT_TRUE(click(*d, "Seek"));
    EXPECT_EQ(told(), std::vector<std::string>{});
    EXPECT_EQ(recNo(), 1u);
    EXPECT_EQ(xpp::toneRecord().size(), 1u);  // found
    ASSERT_TRUE(click(*d, "Close"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Seek Record"); }));
}

INSTANTIATE_TEST_SUITE_P(Tables, TypedSeekTest, ::testing::Values("dos437", "utf8shp"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

struct ModifyCase {
    const char* table;
    unsigned byte29;
    const char* cpg;  // "" : none beside the table
};

class ModifyKeepsTest : public TableCodePageTest, public ::testing::WithParamInterface<ModifyCase> {};

TEST_P(ModifyKeepsTest, ModifyStructureKeepsTheCodePageTheTableDeclares) {
    const ModifyCase& c = GetParam();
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
    EXPECT_EQ(shown(1, kName), "M\xfcller");
    ASSERT_TRUE(click(*d, "Close"));
    EXPECT_EQ(zytest::readByteVector(file).at(29), c.byte29);
    EXPECT_EQ(stored(file, 1), name);
    const std::string cpg = data.file(std::string(c.table) + ".cpg");
    EXPECT_EQ(std::filesystem::exists(cpg) ? zytest::readBytes(cpg) : std::string(), c.cpg);
    EXPECT_FALSE(std::filesystem::exists(data.file(std::string(c.table) + "~.cpg")));
}

INSTANTIATE_TEST_SUITE_P(Tables, ModifyKeepsTest,
                         ::testing::Values(ModifyCase{"dos437", 0x01, ""},
                                           ModifyCase{"utf8shp", 0x00, "UTF-8"}),
                         TableOf<ModifyCase>);

// A text with letters the program's text has no place for shows "?" for them: a cell editor opened and left
// writes nothing, and a text typed over it is refused, so that the letters are never lost.
TEST_F(TableCodePageTest, ACellEditorOpenedAndLeftOnLettersTheProgramCannotShowWritesNothing) {
    const std::string file = copyTable("win1251");
    const std::string before = zytest::readBytes(file);
    start(file);
    ASSERT_TRUE(GuiDriver::focus(*browse));
    ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::KEY_ENTER));
    const auto cellEditor = cellEditorWithKeys();
    ASSERT_TRUE(cellEditor);
    ASSERT_TRUE(GuiDriver::pressKey(*cellEditor, xpp::KEY_ENTER));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(told(), std::vector<std::string>{});
    EXPECT_EQ(zytest::readBytes(file), before);
}

TEST_F(TableCodePageTest, ATextTypedOverLettersTheProgramCannotShowIsRefused) {
    const std::string file = copyTable("win1251");
    const std::string before = zytest::readBytes(file);
    start(file);
    GuiDriver::answerNextMessageBox("OK");
    typeIntoCell("x");
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    EXPECT_EQ(told(),
              std::vector<std::string>{
                  "NAME [C,10,0] holds characters that Windows-1252 cannot show: nothing was stored"});
    EXPECT_EQ(zytest::readBytes(file), before);
}

// tests/fixtures/codepage/cyr1251 (ogr2ogr, "CP1251" in its .cpg): NAME "Олег", CITY "Киев", POP 12. A value
// typed into another field of the record is stored, and the letters stay as the table holds them.
TEST_F(TableCodePageTest, AnotherFieldOfARecordWithLettersTheProgramCannotShowIsWrittenWithoutTouchingThem) {
    const std::string file = copyTable("cyr1251");
    const std::string letters = zytest::dbfRecordBytes(file, 1).substr(1, 20);
    ASSERT_EQ(letters, "\xce\xeb\xe5\xe3      \xca\xe8\xe5\xe2      ");
    start(file);
    ASSERT_TRUE(inEditor([&] {
        browse->setColPos(kName + 3);  // POP
        browse->forceStable();
    }));
    typeIntoCell("77");
    EXPECT_EQ(told(), std::vector<std::string>{});
    const std::string record = zytest::dbfRecordBytes(file, 1);
    EXPECT_EQ(record.substr(1, 20), letters);
    EXPECT_EQ(xpp::alltrim(record.substr(21, 8)), "77");
    EXPECT_EQ(shown(1, kName), "<U+041E><U+043B><U+0435><U+0433>");
}

}  // namespace
