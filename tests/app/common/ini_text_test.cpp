#include "app/common/ini_text.h"

#include <gtest/gtest.h>

using namespace zy;

TEST(IniText, KeepsCommentsBlankLinesAndOrder) {
    const std::string file = ";comment\r\n\r\nX=1\r\n[A]\r\nK=v\r\n";
    const IniArray ini = parseIniText(file);
    const IniArray expected = {
        {std::string(kIniNulSection), {{";comment", ""}, {"", ""}, {"X", "1"}}},
        {"A", {{"K", "v"}}},
    };
    EXPECT_EQ(ini, expected);
    EXPECT_EQ(iniText(ini), file);
}

TEST(IniText, ClassifiesLinesLiterally) {
    struct Case {
        const char* text;
        IniArray expected;
    } cases[] = {
        // Nothing is trimmed around "=".
        {"k = v\r\n", {{std::string(kIniNulSection), {{"k ", " v"}}}}},
        // A header with a leading blank is neither a section nor a key.
        {" [B]\r\nK=1\r\n", {{std::string(kIniNulSection), {{"K", "1"}}}}},
        // Blank means white space only.
        {" \t \r\n", {{std::string(kIniNulSection), {{"", ""}}}}},
        // Split at the first "=".
        {"a=b=c", {{std::string(kIniNulSection), {{"a", "b=c"}}}}},
        // A last line without CR LF is read.
        {"[S]\r\nK=last", {{std::string(kIniNulSection), {}}, {"S", {{"K", "last"}}}}},
        // LF alone does not end a line.
        {"X=1\nY=2\n", {{std::string(kIniNulSection), {{"X", "1\nY=2\n"}}}}},
        // A line without "=" is dropped.
        {"plain text\r\n", {{std::string(kIniNulSection), {}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(parseIniText(c.text), c.expected) << c.text;
}

TEST(IniText, LongLinesAreReadWhole) {
    for (std::size_t len : {127u, 128u, 129u, 300u}) {
        const std::string value(len, 'v');
        const IniArray ini = parseIniText("K=" + value.substr(2) + "\r\nL=2\r\n");
        ASSERT_EQ(ini[0].entries.size(), 2u) << len;
        EXPECT_EQ(ini[0].entries[0].value.size(), len - 2);
        EXPECT_EQ(ini[0].entries[1].key, "L");
    }
}

TEST(IniText, RoundTripAddsNothing) {
    const std::string file = "; top\r\n[A]\r\nK=v\r\n\r\n;c\r\n[a]\r\nK=second\r\n[B]\r\n";
    std::string text = file;
    for (int i = 0; i < 3; ++i) text = iniText(parseIniText(text));
    EXPECT_EQ(text, file);
}
