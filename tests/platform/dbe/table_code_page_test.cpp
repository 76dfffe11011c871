// The code page a table declares, in tables other programs wrote (tests/fixtures/codepage), and what the
// engine keeps of it when it makes a table from another.
#include "platform/dbe/table_code_page.h"

#include <filesystem>

#include "platform/dbe/engine_registry.h"
#include "platform/dbe/import_export.h"
#include "platform/value/code_page.h"
#include "platform/value/text.h"
#include "support/file_bytes.h"
#include "support/raised_error.h"
#include "tests/platform/dbe/dbe_test_support.h"

namespace {

using dbetest::DbeTest;
using xpp::Value;

// Some tests append to tables or pack them, so they work on copies in the test's own folder and
// the fixtures stay as they are.
class TableCodePageTest : public DbeTest {
  protected:
    // Copies fixture table `name` of tests/fixtures/codepage with the files beside it into the test's folder.
    std::string copyTable(const std::string& name) {
        const std::filesystem::path from = zytest::fixturePath("codepage/" + name + ".dbf");
        for (const char* ext : {".dbf", ".dbt", ".cpg"}) {
            const auto side = std::filesystem::path(from).replace_extension(ext);
            // A table need not have a memo or .cpg file; what is missing is skipped. An existing
            // copy is overwritten, so calling copyTable() again brings back the fixture's records.
            if (std::filesystem::exists(side))
                std::filesystem::copy_file(side, dir.file(name + ext),
                                           std::filesystem::copy_options::overwrite_existing);
        }
        return dir.file(name + ".dbf");
    }
    // Works on the current work area and leaves it on record 1. The bytes come back in the table's
    // own code page, not converted, and only the blanks that pad the field are cut.
    static std::string nameOfRecord1() {
        xpp::dbGoto(1);
        return xpp::rtrim(xpp::fieldGet(xpp::fieldPos("NAME")).str());
    }
    // Reads the file itself rather than asking the engine; at() throws when it is shorter than 30
    // bytes, so a truncated header cannot pass.
    static unsigned headerByte29(const std::string& file) { return zytest::readByteVector(file).at(29); }
};

TEST(CodePageMarkTest, TheHeaderByteAndTheCpgTextNameTheCodePage) {
    EXPECT_EQ(xpp::codePageOfMark(0x01), 437);
    EXPECT_EQ(xpp::codePageOfMark(0x02), 850);
    EXPECT_EQ(xpp::codePageOfMark(0x64), 852);
    EXPECT_EQ(xpp::codePageOfMark(0x65), 866);
    EXPECT_EQ(xpp::codePageOfMark(0xC8), 1250);
    EXPECT_EQ(xpp::codePageOfMark(0xC9), 1251);
    EXPECT_EQ(xpp::codePageOfMark(0x03), 1252);
    // 0 is the answer for a mark that names no code page, the zero byte and an unknown one alike;
    // the default comes in only with tableCodePage().
    EXPECT_EQ(xpp::codePageOfMark(0x00), 0);
    EXPECT_EQ(xpp::codePageOfMark(0x42), 0);
    // The text is matched in upper or lower case, with or without a line end or a byte order mark,
    // and the number counts with a prefix or alone.
    const struct {
        const char* text;
        int cp;
    } cpg[] = {{"UTF-8", xpp::kCodePageUtf8},
               {"utf8\r\n", xpp::kCodePageUtf8},
               {"ANSI 1251", 1251},
               {"CP866", 866},
               {"windows-1250", 1250},
               {"1252", 1252},
               {"\xef\xbb\xbfUTF-8\n", xpp::kCodePageUtf8},
               {"latin", 0},
               {"", 0}};
    for (const auto& c : cpg) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(xpp::codePageOfCpg(c.text), c.cp);
    }
    // The ".cpg" file is asked first; a text that names nothing leaves the header byte in force.
    EXPECT_EQ(xpp::tableCodePage({0x01, std::string("UTF-8")}), xpp::kCodePageUtf8);
    EXPECT_EQ(xpp::tableCodePage({0x01, std::string("whatever")}), 437);
    EXPECT_EQ(xpp::tableCodePage({0x00, std::nullopt}), 1252);
}

TEST_F(TableCodePageTest, TablesOtherProgramsWroteDeclareTheCodePageOfTheirStoredText) {
    const struct {
        const char* table;
        int cp;
        const char* name;  // NAME of record 1 as the file stores it
    } cases[] = {
        {"dos437", 437, "M\x81ller"},
        {"dos850", 850, "S\x9bren"},
        {"win1251", 1251, "\xc8\xe2\xe0\xed"},
        {"utf8shp", xpp::kCodePageUtf8, "M\xc3\xbcller"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        ASSERT_TRUE(xpp::dbUseArea(false, "DBFDBE", copyTable(c.table), "T", false, true));
        EXPECT_EQ(xpp::dbCodePage(), c.cp);
        EXPECT_EQ(nameOfRecord1(), c.name);
        xpp::dbCloseArea();
    }
    EXPECT_EQ(xpp::dbCodePage(), 1252) << "no table open";
}

TEST_F(TableCodePageTest, AnExportDeclaresTheSourcesCodePageItsCpgFileIncluded) {
    ASSERT_TRUE(xpp::dbUseArea(false, "DBFDBE", copyTable("utf8shp"), "U", false, true));
    ASSERT_EQ(xpp::dbExport(dir.file("out8.dbf")), 2u);
    xpp::dbCloseArea();
    EXPECT_EQ(zytest::readBytes(dir.file("out8.cpg")), "UTF-8");
    ASSERT_TRUE(xpp::dbUseArea(false, "DBFDBE", dir.file("out8.dbf"), "O", false, true));
    EXPECT_EQ(xpp::dbCodePage(), xpp::kCodePageUtf8);
    EXPECT_EQ(nameOfRecord1(), "M\xc3\xbcller");
    xpp::dbCloseArea();

    ASSERT_TRUE(xpp::dbUseArea(false, "DBFDBE", copyTable("dos437"), "D", false, true));
    ASSERT_EQ(xpp::dbExport(dir.file("out437.dbf")), 2u);
    xpp::dbCloseArea();
    EXPECT_EQ(headerByte29(dir.file("out437.dbf")), 0x01u);
    // The header byte alone carries the declaration here. A stray .cpg file would matter, since it
    // is asked before the byte.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out437.cpg")));
    ASSERT_TRUE(xpp::dbUseArea(false, "DBFDBE", dir.file("out437.dbf"), "O", false, true));
    EXPECT_EQ(nameOfRecord1(), "M\x81ller");
    // The memo text crosses as stored, 81, E1 and 82 being ü, ß and é in MS-DOS 437. The literal
    // is in two parts because a hex escape takes every hex digit after it, and the letter e would
    // join the escape before it.
    EXPECT_EQ(xpp::fieldGet(xpp::fieldPos("NOTE")).str(),
              "Gr\x81\xe1"
              "e, caf\x82");
}

TEST_F(TableCodePageTest, APackKeepsTheCodePageByteOfTheHeader) {
    const std::string file = copyTable("dos437");
    ASSERT_TRUE(xpp::dbUseArea(false, "DBFDBE", file, "D", false, false));
    xpp::dbGoto(2);
    // dbDelete() only marks the record; dbPack() takes it out, leaving one of two. The header byte
    // is read after the area is closed, and the table is then opened again, so both checks see
    // what the file holds.
    xpp::dbDelete();
    xpp::dbPack();
    EXPECT_EQ(xpp::lastRec(), 1u);
    xpp::dbCloseArea();
    EXPECT_EQ(headerByte29(file), 0x01u);
    ASSERT_TRUE(xpp::dbUseArea(false, "DBFDBE", file, "D", false, true));
    EXPECT_EQ(xpp::dbCodePage(), 437);
    EXPECT_EQ(xpp::fieldGet(xpp::fieldPos("NOTE")).str(),
              "Gr\x81\xe1"
              "e, caf\x82");
}

TEST_F(TableCodePageTest, ATableMadeWithAMarkDeclaresItAndOneMadeWithoutDeclaresTheEngines) {
    const Value rows = dbetest::structure({dbetest::row("NAME", "C", 10)});
    // A mark has two parts, and each must land in its own place unchanged: the byte in the header,
    // the text as the whole content of the .cpg file.
    const xpp::CodePageMark keep{0xC9, std::string("ANSI 1251")};
    xpp::dbCreate(dir.file("kept.dbf"), rows, "DBFDBE", &keep);
    EXPECT_EQ(headerByte29(dir.file("kept.dbf")), 0xC9u);
    EXPECT_EQ(zytest::readBytes(dir.file("kept.cpg")), "ANSI 1251");
    xpp::dbCreate(dir.file("plain.dbf"), rows, "DBFDBE");
    EXPECT_EQ(headerByte29(dir.file("plain.dbf")), 0x00u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("plain.cpg")));
    EXPECT_EQ(xpp::codePageMarkOf(dir.file("kept.dbf")).headerByte, 0xC9);
    EXPECT_EQ(xpp::codePageMarkOf(dir.file("kept.dbf")).cpg, "ANSI 1251");
}

TEST_F(TableCodePageTest, AnImportConvertsTextFromTheSourcesCodePageToTheTargetsAndRefusesWhatItLacks) {
    copyTable("dos437");
    copyTable("utf8shp");
    copyTable("win1251");
    const Value rows = dbetest::structure({dbetest::row("NAME", "C", 10), dbetest::row("NOTE", "M", 10)});
    // The header byte is zero, so only the .cpg text makes this target UTF-8.
    const xpp::CodePageMark utf8{0x00, std::string("UTF-8")};
    xpp::dbCreate(dir.file("plain.dbf"), rows, "DBFDBE");  // declares nothing: Windows-1252
    xpp::dbCreate(dir.file("wide.dbf"), rows, "DBFDBE", &utf8);
    const struct {
        const char* target;
        const char* source;
        const char* name;  // NAME of the record appended, as the target stores it
    } cases[] = {
        {"plain", "dos437", "M\xfcller"},
        {"plain", "utf8shp", "M\xfcller"},
        {"wide", "dos437", "M\xc3\xbcller"},
        {"wide", "win1251", "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd"},
    };
    // The four Cyrillic letters from win1251 take one byte each there and two in UTF-8, eight in
    // all, which still fits the ten bytes of NAME.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " into " + c.target);
        ASSERT_TRUE(
            xpp::dbUseArea(false, "DBFDBE", dir.file(std::string(c.target) + ".dbf"), "T", false, false));
        // Two cases append to each target, so the count before the import locates the new records:
        // 0 in the first case, more in the second.
        const std::uint32_t before = xpp::lastRec();
        xpp::dbImport(dir.file(std::string(c.source) + ".dbf"));
        ASSERT_GT(xpp::lastRec(), before);
        xpp::dbGoto(before + 1);
        EXPECT_EQ(xpp::rtrim(xpp::fieldGet(xpp::fieldPos("NAME")).str()), c.name);
        if (std::string(c.source) == "dos437") {
            // The memo is converted like the character field: ü, ß and é are FC, DF and E9 in
            // Windows-1252 and take two bytes each in UTF-8.
            EXPECT_EQ(xpp::fieldGet(xpp::fieldPos("NOTE")).str(), std::string(c.target) == "plain"
                                                                      ? "Gr\xfc\xdf"
                                                                        "e, caf\xe9"
                                                                      : "Gr\xc3\xbc\xc3\x9f"
                                                                        "e, caf\xc3\xa9");
        }
        xpp::dbCloseArea();
    }
    // Cyrillic has no place in Windows-1252: the record is refused, nothing is appended.
    ASSERT_TRUE(xpp::dbUseArea(false, "DBFDBE", dir.file("plain.dbf"), "T", false, false));
    const std::uint32_t before = xpp::lastRec();
    const auto e = zytest::raisedError([&] { xpp::dbImport(dir.file("win1251.dbf")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->genCode, xpp::XPP_ERR_FIELD_TYPE);
    // The message names the characters that do not fit by their code points: C8 E2 E0 ED in
    // Windows-1251 are U+0418, U+0432, U+0430 and U+043D.
    EXPECT_EQ(e->description, "The code page Windows-1252 cannot hold <U+0418><U+0432><U+0430><U+043D>");
    EXPECT_EQ(xpp::lastRec(), before);
}

// A text file (SDF, delimited) declares no code page: it holds the program's text, as the user reads the
// table's cells. Its text goes through the table's code page both ways, and a character the other side
// cannot hold is refused, never written as "?".
TEST_F(TableCodePageTest, TextFilesHoldTheProgramsTextBothWaysAndRefuseWhatTheOtherSideLacks) {
    xpp::dbeLoad("SDFDBE");
    xpp::dbeLoad("DELDBE");
    for (const char* engine : {"SDFDBE", "DELDBE"}) {
        SCOPED_TRACE(engine);
        // The table is copied afresh in each round, because the round before left its imported
        // records in it and the count below would be too high.
        const std::string table = copyTable("dos437"), text = dir.file(std::string("out.") + engine);
        ASSERT_TRUE(xpp::dbUseArea(true, "DBFDBE", table, "T", false, false));
        xpp::dbExport(text, Value::array({Value("NAME")}), {}, {}, {}, {}, {}, engine);
        const std::string written = zytest::readBytes(text);
        EXPECT_NE(written.find("M\xfcller"), std::string::npos) << written;  // Windows-1252, not 437's 0x81
        EXPECT_EQ(written.find('\x81'), std::string::npos) << written;
        // Read back into the table: stored in its own code page again.
        xpp::dbImport(text, Value::array({Value("NAME")}), {}, {}, {}, {}, {}, engine);
        // Two records of the fixture and the two just read back; record 3 is therefore the first
        // imported one.
        ASSERT_EQ(xpp::lastRec(), 4u);
        xpp::dbGoto(3);
        EXPECT_EQ(xpp::rtrim(xpp::fieldGet(1).str()), "M\x81ller");
        xpp::dbCloseArea();

        // Cyrillic has no place in the program's text: the record is refused, and so is a letter of the text
        // file that MS-DOS 437 lacks ("\x80", the euro sign, in Windows-1252).
        ASSERT_TRUE(xpp::dbUseArea(true, "DBFDBE", copyTable("win1251"), "C", false, false));
        const std::string cyrillic = dir.file(std::string("cyr.") + engine);
        const auto refused =
            zytest::raisedError([&] { xpp::dbExport(cyrillic, {}, {}, {}, {}, {}, {}, engine); });
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->genCode, xpp::XPP_ERR_FIELD_TYPE);
        EXPECT_EQ(refused->description,
                  "The code page Windows-1252 cannot hold <U+0418><U+0432><U+0430><U+043D>");
        xpp::dbCloseArea();
        // The text file written above, its NAME now the euro sign.
        const std::string& euro = text;
        // The SDF line pads the character to ten bytes, since its fields are cut by position; the
        // delimited line puts it in quotes instead.
        zytest::writeBytes(euro, std::string(engine) == "SDFDBE" ? "\x80         \r\n" : "\"\x80\"\r\n");
        ASSERT_TRUE(xpp::dbUseArea(true, "DBFDBE", table, "T", false, false));
        const std::uint32_t before = xpp::lastRec();
        const auto lacked = zytest::raisedError(
            [&] { xpp::dbImport(euro, Value::array({Value("NAME")}), {}, {}, {}, {}, {}, engine); });
        ASSERT_TRUE(lacked);
        // The byte 0x80 is first read as Windows-1252, which gives U+20AC, and the refusal comes
        // in the step to the table's code page. The message therefore names the table's side,
        // where that of the export named the program's.
        EXPECT_EQ(lacked->description, "The code page MS-DOS 437 cannot hold <U+20AC>");
        EXPECT_EQ(xpp::lastRec(), before);
        xpp::dbCloseArea();
    }
}

}  // namespace
