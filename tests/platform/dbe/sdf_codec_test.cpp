/*
 * Checks the conversion between lines of fixed-width text and stored table records, in both
 * directions, and the cutting of a text into lines. A TableLayout gives the field widths, SdfCodec
 * reads or writes one record at a time against it, and SdfTokens sets the decimal sign and the
 * logical letters. Parsed records are compared byte by byte with a literal or, for number fields,
 * with what numberToField makes of the same text. The tests share no state.
 */
#include "platform/dbe/sdf_codec.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/dbe/text_table_structure.h"
#include "tests/platform/dbe/dbe_test_support.h"

using namespace xpp;
using dbetest::fd;

namespace {

// The text of a line is 6 + 8 + 8 + 1 = 23 bytes, while the stored record has 24: one byte stands
// before the first field and is blank in the records these tests expect.
TableLayout people() {
    return layoutOf({fd("NAME", 'C', 6), fd("AMOUNT", 'N', 8, 2), fd("DAT", 'D', 8), fd("FLAG", 'L', 1)});
}

struct ParseCase {
    const char* what;
    const char* line;
    const char* record;
};

class SdfParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SdfParse, FieldsAreCutByPosition) {
    TableLayout l = people();
    // The record starts filled with question marks so that a byte parse() leaves unwritten, at the
    // front or in the padding of a short line, shows up as a mismatch instead of passing as a
    // blank.
    std::string rec(l.recordLength, '?');
    SdfCodec(SdfTokens{}).parse(GetParam().line, l, rec.data());
    EXPECT_EQ(rec, GetParam().record) << GetParam().what;
}

// Field widths: NAME 6, AMOUNT 8, DAT 8, FLAG 1.
INSTANTIATE_TEST_SUITE_P(Cases, SdfParse,
                         ::testing::Values(ParseCase{"a full line",
                                                     "SMITH "
                                                     "   -3.50"
                                                     "19820115"
                                                     "T",
                                                     " SMITH "
                                                     "   -3.50"
                                                     "19820115"
                                                     "T"},
                                           ParseCase{"a short line is padded", "AB",
                                                     " AB    "
                                                     "        "
                                                     "        "
                                                     " "},
                                           ParseCase{"bytes beyond the width are ignored",
                                                     "SMITH "
                                                     "   -3.50"
                                                     "19820115"
                                                     "T"
                                                     "more",
                                                     " SMITH "
                                                     "   -3.50"
                                                     "19820115"
                                                     "T"},
                                           ParseCase{"numbers not right-aligned are read as numbers",
                                                     "SMITH "
                                                     "12      "
                                                     "20000101"
                                                     "y",
                                                     " SMITH "
                                                     "   12.00"
                                                     "20000101"
                                                     "T"},
                                           ParseCase{"bad numbers and dates read blank",
                                                     "SMITH "
                                                     "1x3.5   "
                                                     "2000013 "
                                                     "N",
                                                     " SMITH "
                                                     "        "
                                                     "        "
                                                     "F"}));

// The expected value is computed, not written out: whatever numberToField makes of a text, the
// codec must store the same bytes, so a change in the result of only one of them fails here.
TEST(SdfParse, NumberFieldsReadAsTheGeneralConversionReadsThem) {
    // Texts at the field's width that are already stored form, and near misses of it.
    const char* texts[] = {"   12.50",  "  -12.50", "    0.00",  "   -0.00", "   -0.01", "   012.5",
                           "    12.5",  "  12.500", "   12.50 ", "12345.67", "-1234.56", "   +1.00",
                           "    1,00",  "        ", "  1.2.30",  "   -.50",  "    .50",  "   1e2  ",
                           "\t  12.50", "      -",  "   12.  ",  "99999.99", "  - 1.00", "00000.00",
                           "       1",  "      -1", "       .",  "      1.", "  1.5 .5", "   1 .50",
                           "   1.5x0",  "  -0.001", "12345678",  "-1234567", "    -0.0", "        1"};
    // The decimals decide which texts are already stored form: "   12.50" is at two decimals but
    // not at none, "       1" at none but not at two.
    for (std::uint32_t dec : {0u, 2u}) {
        TableLayout l = layoutOf({fd("N", 'N', 8, dec)});
        for (const char* t : texts) {
            // A nine-character text loses its last byte here: eight blanks and a 1 become a blank
            // field.
            std::string text = std::string(t).substr(0, 8);
            std::string viaCodec(l.recordLength, '?');
            SdfCodec(SdfTokens{}).parse(text, l, viaCodec.data());
            std::string general(l.recordLength, ' ');
            // numberToField fills only the field, hence the step over the leading byte. When it
            // refuses the text the whole record is reset to blanks, so whatever it left behind
            // does not count and the codec must give a blank field.
            if (!numberToField(text, '.', l.fields[0], general.data() + 1))
                general.assign(l.recordLength, ' ');
            EXPECT_EQ(viaCodec, general) << "'" << text << "' with " << dec << " decimals";
        }
    }
}

TEST(SdfParse, WideNumberFieldsReadAsTheGeneralConversionReadsThem) {
    // Every count of leading blanks before texts that are stored form or just miss it, in wide fields.
    const char* numbers[] = {"1",
                             "-1",
                             "0",
                             "-0",
                             "10",
                             "01",
                             "1.25",
                             "-1.25",
                             "0.00",
                             "-0.00",
                             "1.2",
                             "1.250",
                             ".25",
                             "1x25",
                             "1.2x",
                             "--1",
                             "1 ",
                             "123456789012345",
                             "1234567890123456",
                             "12345678901234.5",
                             "1234567890123.45"};
    for (std::uint32_t len : {16u, 20u}) {
        for (std::uint32_t dec : {0u, 2u}) {
            TableLayout l = layoutOf({fd("N", 'N', len, dec)});
            for (const char* number : numbers) {
                // "-1.25" has 5 bytes, so in a field of 16 pad runs from 0 to 11, and only the
                // last value puts it against the right edge.
                for (std::size_t pad = 0; pad + std::strlen(number) <= len; ++pad) {
                    std::string text = std::string(pad, ' ') + number;
                    text.resize(len, ' ');
                    std::string viaCodec(l.recordLength, '?');
                    SdfCodec(SdfTokens{}).parse(text, l, viaCodec.data());
                    std::string general(l.recordLength, ' ');
                    if (!numberToField(text, '.', l.fields[0], general.data() + 1))
                        general.assign(l.recordLength, ' ');
                    ASSERT_EQ(viaCodec, general) << "'" << text << "' with " << dec << " decimals";
                }
            }
        }
    }
}

TEST(SdfFormat, RecordsAreWrittenAtTheirWidthsWithTheTokens) {
    TableLayout l = people();
    std::string rec =
        " SMITH "
        "   -3.50"
        "19820115"
        " ";
    std::string out;
    SdfCodec(SdfTokens{}).format(l, rec.data(), out);
    // The leading byte of the record is not written and no line end is added, so 24 bytes give 23.
    // The blank logical field comes out as the false letter.
    EXPECT_EQ(out,
              "SMITH "
              "   -3.50"
              "19820115"
              "F");
    SdfTokens t;
    t.decimal = ',';
    t.logicalTrue = 'J';
    t.logicalFalse = 'N';
    rec[l.fields[3].offset] = 'T';
    out.clear();
    SdfCodec(t).format(l, rec.data(), out);
    EXPECT_EQ(out,
              "SMITH "
              "   -3,50"
              "19820115"
              "J");
    // Parsing with the same tokens must undo the formatting: 3,50 is stored with a point again,
    // and J as T.
    std::string back(l.recordLength, '?');
    SdfCodec(t).parse(out, l, back.data());
    EXPECT_EQ(back, rec);
}

TEST(SplitLines, EveryLineEndIsAcceptedAndDataEndsAtTheEofMark) {
    struct Case {
        std::string data;
        std::vector<std::string> lines;
        bool terminated;
    };
    // A line feed and a carriage return next to each other make one line end in either order,
    // while a repeated pair leaves an empty line between. The flag tells whether the last line had
    // its end, and is also true for empty data, which has no open line.
    std::vector<Case> cases{
        {"a\r\nb\r\n\x1A", {"a", "b"}, true},
        {"a\nb\n", {"a", "b"}, true},
        {"a\rb", {"a", "b"}, false},
        {"a\n\rb\r\n", {"a", "b"}, true},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}, true},
        {"a\r\n\x1A"
         "garbage\r\n",
         {"a"},
         true},
        {"", {}, true},
    };
    for (const Case& c : cases) {
        std::size_t end = 0;
        bool terminated = false;
        std::vector<std::string> got;
        for (std::string_view v : splitLines(c.data, "\r\n", end, terminated)) got.emplace_back(v);
        EXPECT_EQ(got, c.lines) << c.data;
        EXPECT_EQ(terminated, c.terminated) << c.data;
        // find() answers npos, the largest size_t, when there is no mark, so the smaller value is
        // then the data's length; for the text with garbage it is 3, the position of the mark.
        EXPECT_EQ(end, std::min(c.data.size(), c.data.find('\x1A'))) << c.data;
    }
    std::size_t end = 0;
    bool terminated = false;
    std::vector<std::string> got;
    for (std::string_view v : splitLines("a|b|c", "|", end, terminated)) got.emplace_back(v);
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
