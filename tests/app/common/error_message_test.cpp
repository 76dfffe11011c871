/*
 * Checks how the members of an error object become one message whose parts are separated by
 * semicolons, and how long texts are broken into such parts. The message tests compare whole
 * results, so order and wording count, while the test with real words checks rules and leaves the
 * break points open. Both functions meet in the cargo test, where a long message comes out
 * wrapped.
 */
#include "app/common/error_message.h"

#include <gtest/gtest.h>

#include "platform/sys/error.h"

using namespace xpp;
using zy::ErrorMessage;
using zy::LineSplit;

TEST(ErrorMessage, BuildsTheLinesFromTheMembers) {
    Error e;
    e.severity = 2;
    e.subSystem = "DBFNTX";
    e.subCode = 1001;
    e.description = "File cannot be opened";
    e.fileName = "C:\\DATA\\CUSTOMER.DBF";
    e.operation = "DbUseArea";
    e.thread = 1;
    EXPECT_EQ(ErrorMessage(e),
              "Error DBFNTX/1001;Description : File cannot be opened;File : C:\\DATA\\CUSTOMER.DBF;"
              "Operation : DbUseArea;Thread ID : 1");

    e.severity = 1;
    // A file name of blanks counts as empty, just like the operation, so both parts vanish from
    // the message. Severity 1 turns the first word into Warning.
    e.fileName = "   ";
    e.operation = "";
    e.thread = 7;
    EXPECT_EQ(ErrorMessage(e), "Warning DBFNTX/1001;Description : File cannot be opened;Thread ID : 7");
}

TEST(ErrorMessage, DatabaseSessionCargoAddsWrappedTexts) {
    Error e;
    e.subSystem = "BASE";
    e.subCode = 2;
    e.description = "x";
    e.thread = 1;
    const std::string longMessage(120, 'm');
    // The recognised shape has three elements with a number in the middle and the message last.
    // The number is not shown, and the 120 characters become parts of 50, 50 and 20.
    e.cargo = Value::array({Value("previous"), Value(17), Value(longMessage)});
    EXPECT_EQ(ErrorMessage(e), "Error BASE/2;Description : x;Thread ID : 1;previous;" + std::string(50, 'm') +
                                   ";" + std::string(50, 'm') + ";" + std::string(20, 'm'));
    // A first element that is no text adds only the message.
    e.cargo = Value::array({Value(), Value(17), Value("db says no")});
    EXPECT_EQ(ErrorMessage(e), "Error BASE/2;Description : x;Thread ID : 1;db says no");
    // Any other shape is ignored.
    e.cargo = Value::array({Value("a"), Value("b")});
    EXPECT_EQ(ErrorMessage(e), "Error BASE/2;Description : x;Thread ID : 1");
}

TEST(LineSplit, WrapsAtBlanksWithinTheWidthAndDropsTrailingBlanks) {
    EXPECT_EQ(LineSplit("", 50), "");
    EXPECT_EQ(LineSplit(std::string(120, 'x'), 50),
              std::string(50, 'x') + ";" + std::string(50, 'x') + ";" + std::string(20, 'x'));
    const std::string words = "The quick brown fox jumps over the lazy dog and keeps running far away";
    const std::string split = LineSplit(words, 20);
    std::size_t start = 0;
    std::string joined;
    // Because of <=, a semicolon at the very end gives one more pass with an empty line, which the
    // checks below reject.
    while (start <= split.size()) {
        auto end = split.find(';', start);
        if (end == std::string::npos) end = split.size();
        const std::string line = split.substr(start, end - start);
        EXPECT_LE(line.size(), 20u) << line;
        EXPECT_FALSE(line.empty());
        EXPECT_NE(line.back(), ' ') << line;
        joined += (joined.empty() ? "" : " ") + line;
        start = end + 1;
    }
    EXPECT_EQ(joined, words);
}
