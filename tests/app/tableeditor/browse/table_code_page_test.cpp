// Tables whose text is in another code page than the program's (tests/fixtures/codepage, written by other
// programs): what the browse shows of their text, what typing stores, what a typed key finds, and what Modify
// keeps of the code page they declare.
#include <filesystem>

#include "app/getfields/xbp_get_column.h"
#include "app/getfields/xbp_mle_column.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/xbp_sle.h"
#include "platform/sys/tone.h"
#include "platform/value/convert.h"
#include "platform/value/date.h"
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

// tests/fixtures/codepage/cyrmemo (python3-dbf, code page byte 1251): record 1 NAME "Anna", NOTE "Привет,
// Анна", QTY 1. The memo's letters are named in its cell and in its window as in a text cell; the window
// opened and closed with Ok, and a value typed into another field of the record, leave the memo's bytes as
// they were, and a text typed into the window is refused rather than stored with "?" for the letters.
TEST_F(TableCodePageTest, AMemoWithLettersTheProgramCannotShowNamesThemAndIsNeverWrittenOver) {
    const std::string file = copyTable("cyrmemo");
    const std::string memoFile = data.file("cyrmemo.dbt");
    const std::string named =
        "<U+041F><U+0440><U+0438><U+0432><U+0435><U+0442>, <U+0410><U+043D><U+043D><U+0430>";
    const std::string memoBefore = zytest::readBytes(memoFile);
    const std::string reference = zytest::dbfRecordBytes(file, 1).substr(11, 10);
    start(file);
    EXPECT_EQ(shown(1, kName + 1), named.substr(0, 40));  // the memo column shows 40 characters

    // Enter on the memo cell opens its window with the whole memo as the cell names it.
    ASSERT_TRUE(inEditor([&] {
        browse->setColPos(kName + 2);  // NOTE (column 1 is the record number)
        browse->forceStable();
    }));
    ASSERT_TRUE(GuiDriver::focus(*browse));
    const auto openMemo = [&] {
        std::shared_ptr<zy::MemoEditDialog> memo;
        EXPECT_TRUE(GuiDriver::pressKey(*browse, xpp::KEY_ENTER));
        EXPECT_TRUE(GuiDriver::pumpUntil([&] {
            EXPECT_TRUE(inEditor([&] {
                auto col = std::dynamic_pointer_cast<zy::XbpMleColumn>(browse->getColumn(kName + 2));
                memo = col && col->active() ? col->memoDialog() : nullptr;
            }));
            return memo && memo->isVisible() && memo->MLE && memo->MLE->hasInputFocus();
        }));
        return memo;
    };
    const auto altO = xpp::KEY_ALT + xpp::KEY_VIRTUAL + 'O';
    auto memo = openMemo();
    ASSERT_TRUE(memo);
    std::string inWindow;
    ASSERT_TRUE(inEditor([&] { inWindow = memo->editBuffer(); }));
    EXPECT_EQ(inWindow, named);
    ASSERT_TRUE(GuiDriver::pressKey(altO));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !memo->isVisible(); }));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(told(), std::vector<std::string>{});
    EXPECT_EQ(zytest::readBytes(memoFile), memoBefore);
    EXPECT_EQ(zytest::dbfRecordBytes(file, 1).substr(11, 10), reference);

    // Typed into the window: refused, and told.
    memo = openMemo();
    ASSERT_TRUE(memo);
    ASSERT_TRUE(GuiDriver::typeText(" more"));
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::pressKey(altO));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !memo->isVisible(); }));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(told(),
              std::vector<std::string>{
                  "NOTE [M,10,0] holds characters that Windows-1252 cannot show: nothing was stored"});
    EXPECT_EQ(zytest::readBytes(memoFile), memoBefore);
    EXPECT_EQ(zytest::dbfRecordBytes(file, 1).substr(11, 10), reference);
    EXPECT_EQ(shown(1, kName + 1), named.substr(0, 40));

    // Another field of the record: written, the memo untouched.
    ASSERT_TRUE(inEditor([&] {
        browse->setColPos(kName + 3);  // QTY
        browse->forceStable();
    }));
    typeIntoCell("77");
    EXPECT_EQ(told(), std::vector<std::string>{});
    EXPECT_EQ(xpp::alltrim(zytest::dbfRecordBytes(file, 1).substr(21, 5)), "77");
    EXPECT_EQ(zytest::dbfRecordBytes(file, 1).substr(11, 10), reference);
    EXPECT_EQ(zytest::readBytes(memoFile), memoBefore);
}

// tests/fixtures/localc.dbf + localc.dbt, as LibreOffice Calc saves a sheet as dBase (Windows-1252, no code
// page declared, memo references as ten digits with leading zeros, numbers left in their fields as it
// writes them): NAME C 6, CITY C 5, QTY N 2, PRICE N 7 2, DAY D, OK L, NOTE M; three records. Edited,
// indexed and modified as a user does, it keeps every value, and the memo file stays one those programs
// read.
TEST_F(TableCodePageTest, ATableACalcProgramSavedIsEditedIndexedAndModifiedKeepingEveryValue) {
    for (const char* ext : {".dbf", ".dbt"})
        std::filesystem::copy_file(zytest::fixturePath(std::string("localc") + ext),
                                   data.file(std::string("localc") + ext));
    const std::string file = data.file("localc.dbf");
    start(file);
    EXPECT_EQ(shown(1, kName), "M\xfcller");
    EXPECT_EQ(shown(3, kName + 1), "\xc5rhus");
    ASSERT_TRUE(inEditor([&] {
        browse->down();
        browse->forceStable();
    }));
    ASSERT_TRUE(GuiDriver::focus(*browse));
    typeIntoCell("Jones");
    EXPECT_EQ(told(), std::vector<std::string>{});
    ASSERT_TRUE(inEditor([&] { xpp::ordCreate(data.file("localc.ntx"), "", "UPPER(NAME)"); }));

    auto d = openStructure(false);
    ASSERT_TRUE(d);
    std::vector<StruRow> wanted = rows();
    ASSERT_EQ(wanted.size(), 7u);
    wanted[0].len = 10;  // NAME
    wanted.push_back({"EXTRA", "C", 5, 0});
    setRows(wanted);
    GuiDriver::answerNextMessageBox("Yes");
    ASSERT_TRUE(click(*d, "Modify"));
    EXPECT_EQ(told(), std::vector<std::string>{"Modify structure?"});
    ASSERT_TRUE(click(*d, "Close"));
    ASSERT_TRUE(xpp::test::waitEnded(*d));

    std::string grusse =
        "Gr\xfc\xdf"
        "e";
    for (int i = 1; i < 60; ++i)
        grusse +=
            " Gr\xfc\xdf"
            "e";
    const std::vector<std::vector<std::string>> want = {
        {"M\xfcller", "K\xf6ln", "12", "3.50", "20240315", "T", grusse},
        {"Jones", "Paris", "-7", "1250.25", "20231231", "F", "short"},
        {"S\xf8ren", "\xc5rhus", "0", "0.00", "", "T", ""}};
    std::vector<std::vector<std::string>> seen;
    std::vector<std::uint32_t> byName;
    ASSERT_TRUE(inEditor([&] {
        xpp::ordSetFocus(0);
        for (std::uint32_t r = 1; r <= xpp::lastRec(); ++r) {
            xpp::dbGoto(r);
            std::vector<std::string> values;
            for (int f = 1; f <= 7; ++f) {
                const xpp::Value v = xpp::fieldGet(f);
                if (v.isString())
                    values.push_back(xpp::rtrim(v.str()));
                else if (v.isDate())
                    values.push_back(xpp::rtrim(xpp::dtos(v.date())));
                else if (v.isLogical())
                    values.push_back(v.log() ? "T" : "F");
                else
                    values.push_back(xpp::alltrim(xpp::str(v.num(), 10, f == 4 ? 2 : 0)));
            }
            seen.push_back(values);
        }
        xpp::ordSetFocus(1);
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip()) byName.push_back(xpp::recNo());
        xpp::ordSetFocus(0);
    }));
    EXPECT_EQ(seen, want);
    EXPECT_EQ(byName, (std::vector<std::uint32_t>{2, 1, 3}));
}

}  // namespace
