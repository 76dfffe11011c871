// DBCREATE's structure check: what is refused before any file is written, what is normalised.
#include <gtest/gtest.h>

#include "dbe_test_support.h"
#include "platform/dbe/table_path.h"
#include "platform/dbe/table_structure.h"

using namespace xpp;
using namespace dbetest;

// Checks which structure rows validateStructure and dbCreate refuse, with which error code, and
// what name, length and decimals an accepted row ends up with. The TableStructure tests call
// validateStructure directly with an array of rows and a string of the type letters allowed; a
// refusal arrives as a BreakException holding an Error. The CreateTable test goes through dbCreate
// on real files, to show that a refused structure leaves nothing on disk and that an accepted one
// replaces an existing table.
TEST(TableStructure, RefusesBadRowsWithTheirErrorCodes) {
    struct Case {
        Value row;
        int genCode;
    };
    const Case cases[] = {
        {row("A", "X", 5), XPP_ERR_FIELD_TYPE},    {row("A", "C", 0), XPP_ERR_FIELD_LEN},
        {row("A", "C", 65001), XPP_ERR_FIELD_LEN}, {row("A", "N", 5, 6), XPP_ERR_FIELD_LEN},
        {row("A", "N", 5, 4), XPP_ERR_FIELD_LEN},  {row("A", "N", 21), XPP_ERR_FIELD_LEN},
        {row("1A", "C", 5), XPP_ERR_ARG_VALUE},    {row("A-B", "C", 5), XPP_ERR_ARG_VALUE},
        {row("", "C", 5), XPP_ERR_ARG_VALUE},      {row("A", "", 5), XPP_ERR_FIELD_TYPE},
        {row("A", "I", 4), XPP_ERR_FIELD_TYPE},    {row("A", "C", -3), XPP_ERR_FIELD_LEN},
    };
    for (const auto& c : cases) {
        try {
            validateStructure(structure({c.row}), "CNDLMFV");
            // Reached when the row was accepted: the failure names the row and the loop still
            // tries the others.
            ADD_FAILURE() << var2char(c.row) << " accepted";
        } catch (const BreakException& e) {
            EXPECT_EQ(e.value().as<Error>()->genCode, c.genCode) << var2char(c.row);
        }
    }
    // Names are compared after trimming and upper-casing, so "a " is a second A.
    auto err = raisedError([] {
        validateStructure(structure({row("A", "C", 5), row("a ", "N", 3)}), "CNDLM");
    });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->genCode, XPP_ERR_SYMBOL_USED);
    // Together the two fields take 80000 bytes, and the refusal carries the same code as a single
    // field that is too long.
    err = raisedError([] {
        validateStructure(structure({row("A", "C", 40000), row("B", "C", 40000)}), "C");
    });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->genCode, XPP_ERR_FIELD_LEN);
    // An empty structure must be refused; which code it gives is left open here.
    err = raisedError([] { validateStructure(Value::array(), "C"); });
    ASSERT_TRUE(err);
}

TEST(TableStructure, NormalisesNamesAndFixedLengths) {
    // DLLPROGRAMS has 11 characters and is cut to 10. The lengths given for V, D, L and M are
    // replaced by 10, 8, 1 and 10, the C field loses its 2 decimals, and N keeps both numbers.
    auto fields = validateStructure(
        structure({row("dllprograms", "V", 3), row("OTHER1  ", "c", 75), row("when", "D", 3),
                   row("ok", "L", 9), row("note", "M", 4), row("amt", "N", 12, 2), row("txt", "C", 10, 2)}),
        "CNDLMFV");
    struct Expect {
        const char* name;
        char type;
        std::uint32_t len, dec;
    };
    const Expect expected[] = {{"DLLPROGRAM", 'V', 10, 0}, {"OTHER1", 'C', 75, 0}, {"WHEN", 'D', 8, 0},
                               {"OK", 'L', 1, 0},          {"NOTE", 'M', 10, 0},   {"AMT", 'N', 12, 2},
                               {"TXT", 'C', 10, 0}};
    ASSERT_EQ(fields.size(), std::size(expected));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].name, expected[i].name);
        EXPECT_EQ(fields[i].type, expected[i].type);
        EXPECT_EQ(fields[i].len, expected[i].len) << expected[i].name;
        EXPECT_EQ(fields[i].dec, expected[i].dec) << expected[i].name;
    }
}

class CreateTable : public DbeTest {};

TEST_F(CreateTable, BadStructureWritesNothingAndCreateReplacesTheTable) {
    auto err = raisedError([&] {
        dbCreate(dir.file("t.dbf"), structure({row("A", "C", 5), row("B", "Q", 1)}));
    });
    ASSERT_TRUE(err);
    EXPECT_FALSE(fileExists(dir.file("t.dbf")));

    dbCreate(dir.file("t.dbf"), structure({row("A", "C", 5), row("M", "M", 10)}));
    ASSERT_TRUE(dbUseArea(true, "", dir.file("t.dbf"), "", false));
    ASSERT_TRUE(dbAppend());
    fieldPut(2, Value("old memo"));
    // The area opened above still holds the file, so creating it again must fail until dbCloseArea
    // has run.
    err = raisedError([&] { dbCreate(dir.file("t.dbf"), structure({row("A", "C", 5)})); });
    ASSERT_TRUE(err);  // open in this thread
    EXPECT_EQ(err->genCode, XPP_ERR_CREATE);
    dbCloseArea();
    dbCreate(dir.file("t.dbf"), structure({row("X", "N", 4), row("M", "M", 10)}));
    ASSERT_TRUE(dbUseArea(true, "", dir.file("t.dbf"), "", false));
    // No records and a first field X show that the old table is gone; its memo file is replaced
    // too and stands at 512 bytes.
    EXPECT_EQ(lastRec(), 0u);
    EXPECT_EQ(fieldName(1), "X");
    EXPECT_EQ(readByteVector(dir.file("t.dbt")).size(), 512u);
}

TEST(TableStructure, BinaryTypesTakeTheirLengthsAndTheCounterStarts) {
    const char* all = "CNDLMFVIBYT@+";
    for (const Value& bad :
         {row("A", "I", 3), row("A", "I", 16), row("A", "I", 4, 19), row("A", "B", 8, 16)}) {
        auto err = raisedError([&] { validateStructure(structure({bad}), all); });
        ASSERT_TRUE(err) << var2char(bad);
        EXPECT_EQ(err->genCode, XPP_ERR_FIELD_LEN) << var2char(bad);
    }
    auto fields = validateStructure(
        structure({row("S", "I", 2), row("M", "I", 8, 4), row("C", "Y", 3), row("D", "B", 4, 2),
                   row("T", "T", 1), row("A", "@", 0), row("ID", "+", 9, 2)}),
        all);
    struct Expect {
        char type;
        std::uint32_t len, dec;
    };
    const Expect expected[] = {{'I', 2, 0}, {'I', 8, 4}, {'Y', 8, 4}, {'B', 8, 2},
                               {'T', 8, 0}, {'@', 8, 0}, {'+', 4, 0}};
    ASSERT_EQ(fields.size(), std::size(expected));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].type, expected[i].type) << i;
        EXPECT_EQ(fields[i].len, expected[i].len) << i;
        EXPECT_EQ(fields[i].dec, expected[i].dec) << i;
        EXPECT_EQ(fields[i].autoIncrement, fields[i].type == '+') << i;
    }
    // Index 6 is the ID row, the one of type +.
    EXPECT_EQ(fields[6].autoNext, 1u);
    EXPECT_EQ(fields[6].autoStep, 1);
}
