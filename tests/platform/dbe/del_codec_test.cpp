/*
 * Checks the codec for delimited text lines in both directions: `split` cuts a line into fields,
 * `parse` lays the same fields out in a fixed-width DBF record, and `format` appends a line made
 * from such a record. `lineFault` is checked for telling why a line would not read whole. Records
 * are plain strings whose first byte is the delete flag, so field data starts at offset 1. Each
 * buffer handed to `parse` is filled with '?' first, which makes a byte it leaves unwritten show
 * up in the comparison.
 */
#include "platform/dbe/del_codec.h"

#include <gtest/gtest.h>

#include "platform/dbe/field_codec.h"
#include "platform/dbe/text_table_structure.h"
#include "tests/platform/dbe/dbe_test_support.h"

using namespace xpp;
using dbetest::fd;

namespace {

// The widths add up to 28, and the delete flag makes 29 bytes, so every record literal compared
// with this layout must come to exactly that length.
TableLayout people() {
    return layoutOf({fd("NAME", 'C', 8), fd("AMOUNT", 'N', 8, 2), fd("DAT", 'D', 8), fd("FLAG", 'L', 1),
                     fd("CODE", 'N', 3)});
}

struct SplitCase {
    const char* line;
    std::vector<std::string> fields;
};

class DelSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(DelSplit, FieldsAsTheReadingRulesCutThem) {
    DelCodec codec{DelTokens{}};
    std::vector<std::string> got;
    for (std::string_view v : codec.split(GetParam().line)) got.emplace_back(v);
    EXPECT_EQ(got, GetParam().fields) << GetParam().line;
}

// Text between a closing delimiter and the next comma is dropped, so `"x"junk,2` gives x and 2. A
// delimiter that is never closed takes the rest of the line, comma included. A trailing comma
// opens one more empty field, and an empty line still holds one field.
INSTANTIATE_TEST_SUITE_P(
    Cases, DelSplit,
    ::testing::Values(SplitCase{"\"SMITH\",42,19820115,T", {"SMITH", "42", "19820115", "T"}},
                      SplitCase{"  \"a,b\"  ,  7", {"a,b", "7"}}, SplitCase{"\"x\"junk,2", {"x", "2"}},
                      SplitCase{"abc,,x", {"abc", "", "x"}}, SplitCase{"a,", {"a", ""}}, SplitCase{"", {""}},
                      SplitCase{"\"open quote,1", {"open quote,1"}},
                      SplitCase{"plain text", {"plain text"}}));

// Tokens of several characters, no delimiter, a blank as the field token (then blanks are not skipped).
TEST(DelSplitTokens, OtherTokensCutAsTheDefaultOnesDo) {
    struct Case {
        const char* field;
        const char* delimiter;
        const char* line;
        std::vector<std::string> fields;
    };
    // A token counts only when it is whole: in `x|y||<` the single bar and the lone `<` stay text,
    // and only `||` cuts. With an empty delimiter the quotes belong to the field. With a blank as
    // field token, two blanks in a row enclose an empty field.
    const Case cases[] = {
        {"||", "<>", "<>a||b<>||7||", {"a||b", "7", ""}},
        {"||", "<>", "  <>open||1", {"open||1"}},
        {"||", "<>", "x|y||<", {"x|y", "<"}},
        {",", "", "\"x\", y", {"\"x\"", "y"}},
        {" ", "\"", "a  \"b c\" d", {"a", "", "b c", "d"}},
        {",", "<>", "a,<", {"a", "<"}},
    };
    for (const Case& c : cases) {
        DelTokens t;
        t.field = c.field;
        t.delimiter = c.delimiter;
        std::vector<std::string> got;
        for (std::string_view v : DelCodec(t).split(c.line)) got.emplace_back(v);
        EXPECT_EQ(got, c.fields) << c.line;
        // Parsing takes the same fields.
        TableLayout l = layoutOf({fd("A", 'C', 8), fd("B", 'C', 8), fd("C", 'C', 8), fd("D", 'C', 8)});
        std::string rec(l.recordLength, '?');
        DelCodec(t).parse(c.line, l, rec.data());
        // Fields that the line does not reach must come out blank: `a,<` fills A and B, while C
        // and D hold eight spaces each.
        for (std::size_t k = 0; k < 4; ++k) {
            std::string want = k < c.fields.size() ? c.fields[k].substr(0, 8) : std::string();
            want.resize(8, ' ');
            EXPECT_EQ(rec.substr(1 + 8 * k, 8), want) << c.line << " field " << k;
        }
    }
}

// What a line holds that its reading would cut or shift: another number of fields than the structure's, or a
// text that holds the delimiter (written as it is, as other programs write it).
TEST(DelLineFault, ALineThatDoesNotReadWholeIsToldWithWhy) {
    // An empty fault means the line reads whole; blanks around a delimited field are no fault. In
    // the first row the quote before hi closes field 1, and the comma after it starts another,
    // giving three fields. That row breaks both rules, and the field count is the one reported.
    // Without that comma the count fits, so the stray delimiter is named instead.
    const struct {
        const char* line;
        const char* fault;
    } cases[] = {
        {"\"He said \"hi\", ok\",5", "it holds 3 fields where the structure has 2"},
        {"\"He said \"hi\" ok\",5", "its field 1 holds the delimiter \" inside its text"},
        {"\"He said \"\"hi\"\"\",5", "its field 1 holds the delimiter \" inside its text"},
        {"\"x\"", "it holds 1 field where the structure has 2"},
        {"\"a\",1,2", "it holds 3 fields where the structure has 2"},
        {"\"a,b\"  ,7", ""},
        {"  \"a\"  ,  7", ""},
        {"\"\",", ""},
        {"plain,5", ""},
    };
    const DelCodec codec{DelTokens{}};
    for (const auto& c : cases) EXPECT_EQ(codec.lineFault(c.line, 2), c.fault) << c.line;
}

struct ParseCase {
    const char* line;
    const char* record;  // the DBF record bytes (delete flag first)
};

class DelParse : public ::testing::TestWithParam<ParseCase> {};

// Numbers are right-aligned with the field's decimals, so -3.5 becomes -3.50 in eight bytes, and
// text too long is cut. A value that does not fit its type leaves the field blank: abc as a
// number, 2023 or 20230230 as a date, and 9999 in three digits, which is not cut to 999. Logicals
// accept y and n as well as T and f.
TEST_P(DelParse, LinesBecomeDbfRecords) {
    DelCodec codec{DelTokens{}};
    TableLayout l = people();
    std::string rec(l.recordLength, '?');
    codec.parse(GetParam().line, l, rec.data());
    EXPECT_EQ(rec, GetParam().record) << GetParam().line;
}

// Field widths: NAME 8, AMOUNT 8, DAT 8, FLAG 1, CODE 3.
INSTANTIATE_TEST_SUITE_P(Cases, DelParse,
                         ::testing::Values(ParseCase{"\"SMITH\",-3.5,19820115,T,42",
                                                     " SMITH   "
                                                     "   -3.50"
                                                     "19820115"
                                                     "T"
                                                     " 42"},
                                           ParseCase{"\"a much longer name\",1,,f,7",
                                                     " a much l"
                                                     "    1.00"
                                                     "        "
                                                     "F"
                                                     "  7"},
                                           ParseCase{"\"X\"",
                                                     " X       "
                                                     "        "
                                                     "        "
                                                     " "
                                                     "   "},
                                           ParseCase{"\"X\",abc,2023,y,9999",
                                                     " X       "
                                                     "        "
                                                     "        "
                                                     "T"
                                                     "   "},
                                           ParseCase{"\"X\",1,20230230,n",
                                                     " X       "
                                                     "    1.00"
                                                     "        "
                                                     "F"
                                                     "   "}));

TEST(DelFormat, RecordsBecomeLinesAsOtherRuntimesWriteThem) {
    TableLayout l = people();
    std::string rec =
        " SMITH   "
        "   -3.50"
        "19820115"
        "T"
        " 42";
    std::string out;
    DelCodec{DelTokens{}}.format(l, rec.data(), out);
    EXPECT_EQ(out, "\"SMITH\",-3.50,19820115,T,42");
    // A blank record does not survive a round trip unchanged: its empty logical is written as F,
    // while the blank number and date become empty fields.
    std::string blank(l.recordLength, ' ');
    out.clear();
    DelCodec{DelTokens{}}.format(l, blank.data(), out);
    EXPECT_EQ(out, "\"\",,,F,");
}

// The decimal comma can stand undelimited in -3,50 because the field token is a semicolon here.
// Reading the line back with the same tokens must restore every byte of the record, J included.
TEST(DelFormat, TokensChangeSeparatorsDelimiterDecimalMarkAndLogicals) {
    DelTokens t;
    t.field = ";";
    t.delimiter = "'";
    t.decimal = ',';
    t.logicalTrue = 'J';
    t.logicalFalse = 'N';
    DelCodec codec(t);
    TableLayout l = people();
    std::string rec =
        " SMITH   "
        "   -3.50"
        "19820115"
        "T"
        " 42";
    std::string out;
    codec.format(l, rec.data(), out);
    EXPECT_EQ(out, "'SMITH';-3,50;19820115;J;42");
    std::string back(l.recordLength, '?');
    codec.parse(out, l, back.data());
    EXPECT_EQ(back, rec);
}

TEST(DelFormat, WideFieldsLoseTheirOuterBlanksAtEveryLength) {
    TableLayout l = layoutOf({fd("NAME", 'C', 20), fd("N", 'N', 20, 2)});
    DelTokens t;
    t.field = "||";
    t.delimiter = "<>";
    DelCodec codec(t);
    // Every length from empty to full width is tried, so trimming is checked at each possible end
    // position. The last byte of a non-empty name is always x, hence all trailing blanks are
    // padding and must go.
    for (std::size_t n = 0; n <= 20; ++n) {
        // Text of n bytes whose leading and inner blanks stay; a number of n bytes, or none below 4.
        std::string name(n, 'x');
        if (n >= 3 && n % 2 == 1) name[0] = ' ';
        if (n > 3) name[n / 2] = ' ';
        // At n = 4 this gives 9.50; at n = 20 seventeen nines and .50 fill the field, leaving no
        // blank to strip.
        std::string num = n >= 4 ? std::string(n - 3, '9') + ".50" : "";
        std::string rec = " " + name + std::string(20 - n, ' ') + std::string(20 - num.size(), ' ') + num;
        // Text already in the output must stay in front, since `format` appends and does not
        // clear.
        std::string out = "before";
        codec.format(l, rec.data(), out);
        EXPECT_EQ(out, "before<>" + name + "<>||" + num) << n;
    }
}

}  // namespace
