/*
 * Runs the file dialog's open() and saveAs() without a user: each answer is queued with
 * answerNextFileDialog() before the call that consumes it, and fileDialogs() then tells how the
 * dialog was set up. The form of the result depends on the call: a string for one file, an array
 * for several, Nil when cancelled.
 */
#include "platform/gui/xbp_file_dialog.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/gui_driver.h"
#include "support/temp_dir.h"

namespace xpp::test {
namespace {

TEST(XbpFileDialogTest, OpenOneOrManySaveAsAndCancel) {
    zytest::TempDir dir;
    for (const char* n : {"a.dbf", "B.DBF", "c.txt"}) std::ofstream(dir.file(n)) << "x";
    XbpFileDialog fd;
    fd.title = "Open Table";
    fd.fileFilters = {{"DBF Files", "DBF"}, {"All Files", ".*"}};
    ASSERT_TRUE(fd.create());

    GuiDriver::answerNextFileDialog({dir.file("a.dbf")});
    // The argument joins a folder and a pattern; the record below must show the folder alone.
    const Value one = fd.open(dir.path().string() + "/*.DBF");
    ASSERT_TRUE(one.isString());
    EXPECT_EQ(one.str(), dir.file("a.dbf"));
    auto rec = GuiDriver::fileDialogs().back();
    EXPECT_EQ(rec.title, "Open Table");
    EXPECT_EQ(rec.folder, dir.path().string());
    EXPECT_FALSE(rec.save);
    // Two filters were set, yet at least three are expected, with the DBF one second.
    ASSERT_GE(rec.filters.size(), 3u);
    // A bare extension is a pattern for that extension, in either case of letters.
    EXPECT_NE(rec.filters[1].find("*.DBF"), std::string::npos);
    EXPECT_NE(rec.filters[1].find("*.dbf"), std::string::npos);

    GuiDriver::answerNextFileDialog({dir.file("a.dbf"), dir.file("B.DBF")});
    const Value many = fd.open(dir.path().string() + "/", true, true);
    ASSERT_TRUE(many.isArray());
    ASSERT_EQ(many.arr()->size(), 2u);
    EXPECT_EQ((*many.arr())[1].str(), dir.file("B.DBF"));
    EXPECT_TRUE(GuiDriver::fileDialogs().back().multiple);

    // An empty list of files stands for the user cancelling.
    GuiDriver::answerNextFileDialog({});
    EXPECT_TRUE(fd.open(dir.path().string() + "/").isNil()) << "cancelled";

    // Save as an existing file: no question of its own, the caller decides.
    GuiDriver::answerNextFileDialog({dir.file("c.txt")});
    const Value saved = fd.saveAs(dir.file("new.dbf"));
    ASSERT_TRUE(saved.isString());
    EXPECT_EQ(saved.str(), dir.file("c.txt"));
    EXPECT_TRUE(GuiDriver::fileDialogs().back().save);
    // This file does not exist yet, and the answer must win over the proposed x.dbf.
    GuiDriver::answerNextFileDialog({dir.file("fresh.dbf")});
    EXPECT_EQ(fd.saveAs(dir.file("x.dbf")).str(), dir.file("fresh.dbf"));
}

}  // namespace
}  // namespace xpp::test
