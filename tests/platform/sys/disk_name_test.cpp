/*
 * Checks the conversion between names as the program's text holds them, one byte per letter, and
 * as the disk spells them in UTF-8. The first test converts single names and looks at how a name
 * without a text form is shown and explained. The second builds a folder with such names and
 * follows whole paths through lookup, creation and listing, where letter case may differ from what
 * is stored.
 */
#include "platform/sys/disk_name.h"

#include <gtest/gtest.h>

#include "platform/sys/directory.h"
#include "support/temp_dir.h"

using namespace xpp;

namespace {

// ü, €, ä, blank as the program's text (Windows-1252) and as the disk spells them (UTF-8).
const std::string kTextU = "\xFC", kDiskU = "\xC3\xBC";
const std::string kTextEuro = "\x80", kDiskEuro = "\xE2\x82\xAC";

}  // namespace

// A literal is split after a \x escape when the next letter is also a hex digit: "\xEFcode" would
// take the c into the number.
TEST(DiskName, TextAndDiskNamesConvertBothWaysAndAForeignLetterIsNoText) {
    struct Case {
        std::string text, disk, shown;
        bool held;
    } cases[] = {
        {"MAIN.prg", "MAIN.prg", "MAIN.prg", true},
        {kTextU + "n\xEF"
                  "code.prg",
         kDiskU + "n\xC3\xAF"
                  "code.prg",
         kTextU + "n\xEF"
                  "code.prg",
         true},
        {kTextEuro + "uro.prg", kDiskEuro + "uro.prg", kTextEuro + "uro.prg", true},
        {"a b?.prg", "a b?.prg", "a b?.prg", true},
        {"", "\xE6\x97\xA5\xE6\x9C\xAC.prg", "<U+65E5><U+672C>.prg", false},
        {"", "\xF0\x9F\x98\x80", "<U+1F600>", false},
        // Bytes that are no UTF-8 (a name written in another encoding) name no text either.
        {"",
         "\xE4"
         "bc",
         "<0xE4>bc", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const auto text = fromDiskName(c.disk);
        EXPECT_EQ(text.has_value(), c.held);
        // Without a text form the optional is empty and there is nothing to convert back, so such
        // rows check the shown form alone. There a character appears by its code point, and a byte
        // that is not UTF-8, as 0xE4 before "b", by its value.
        if (c.held) {
            EXPECT_EQ(*text, c.text);
            EXPECT_EQ(toDiskName(c.text), c.disk);
        }
        EXPECT_EQ(shownDiskName(c.disk), c.shown);
    }
    EXPECT_EQ(
        unheldNameReason("\xE6\x97\xA5.prg", "CODE.DBF"),
        "<U+65E5>.prg cannot be kept in CODE.DBF: the name holds the character U+65E5, which its code page "
        "Windows-1252 has no place for");
}

TEST(DiskName, PathsFindTheFolderEntriesByTheirLettersWhateverTheirCase) {
    zytest::TempDir tmp;
    tmp.write("d" + kDiskU + "r " + kDiskEuro + "/" + kDiskU +
              "n\xC3\xAF"
              "code.prg");
    // This name has no Windows-1252 form; the listing at the end has to report it.
    tmp.write("d" + kDiskU + "r " + kDiskEuro + "/\xE6\x97\xA5.prg");
    const std::string folderText = tmp.str() + "d" + kTextU + "r " + kTextEuro;
    const std::string folderDisk = tmp.str() + "d" + kDiskU + "r " + kDiskEuro;
    struct Case {
        std::string text, disk;
    } cases[] = {
        {folderText, folderDisk},
        {folderText + "/", folderDisk + "/"},
        // Upper-cased as the menus show it, the name finds the file; "\" counts as "/".
        {folderText + "\\\xDCN\xCF"
                      "CODE.PRG",
         folderDisk + "/" + kDiskU +
             "n\xC3\xAF"
             "code.prg"},
        // A file that is not there keeps the letters it was given.
        {folderText + "/N\xC9U.prg", folderDisk + "/N\xC3\x89U.prg"},
        {tmp.str() + "D\xDCR " + kTextEuro + "/x", folderDisk + "/x"},
    };
    // In Windows-1252 0xDC is the capital of 0xFC, so "D\xDCR" has to find the folder stored with
    // the small letter.
    for (const auto& c : cases) EXPECT_EQ(diskPath(c.text), c.disk) << c.text;
    // The answer is text again, but with the letter case that the disk holds.
    EXPECT_EQ(resolvedText(folderText + "/\xDCN\xCF"
                                        "CODE.PRG"),
              folderText + "/" + kTextU +
                  "n\xEF"
                  "code.prg");
    // A new file keeps its letters; one stored upper-case means the file there.
    EXPECT_EQ(diskCreationPath(folderText + "/\xDC"
                                            "ber.prg"),
              folderDisk +
                  "/\xC3\x9C"
                  "ber.prg");
    // The folder part is matched whatever its case here too, even though the path is meant for
    // creating a file.
    EXPECT_EQ(diskCreationPath(tmp.str() + "D\xDCR " + kTextEuro +
                               "/\xDCN\xCF"
                               "CODE.PRG"),
              folderDisk + "/" + kDiskU +
                  "n\xC3\xAF"
                  "code.prg");

    std::vector<std::string> unheld;
    // Both .prg files fit the pattern. The one that text cannot hold gets no row; its disk
    // spelling goes to the vector instead.
    const Value listing = directoryOf(folderText + "/*.prg", {}, &unheld);
    ASSERT_EQ(listing.arr()->size(), 1u);
    EXPECT_EQ((*(*listing.arr())[0].arr())[F_NAME - 1].str(), kTextU +
                                                                  "n\xEF"
                                                                  "code.prg");
    EXPECT_EQ(unheld, std::vector<std::string>{"\xE6\x97\xA5.prg"});
    EXPECT_TRUE(directoryOf(folderText + "/*.ch").arr()->empty());
}
