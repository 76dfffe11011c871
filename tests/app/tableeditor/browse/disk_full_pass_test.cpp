// A disk that fills while a bulk pass of the editor writes records: the pass stops with a message naming
// the file, the table and every order read back alike, record by record, and the editor goes on.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <numeric>

#include "app/forms/controls.h"
#include "support/counted_breaks.h"
#include "support/file_size_limit.h"
#include "support/raised_error.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"

using xpp::Value;
using xpp::test::GuiDriver;

namespace {

class DiskFullPassTest : public zytest::EditorDialogTest {
  protected:
    void SetUp() override {
        EditorDialogTest::SetUp();
        GuiDriver::clearMessageBoxes();
        xpp::setDefaultErrorBlock(zytest::countingBreak(errors));
    }
    void TearDown() override {
        EditorDialogTest::TearDown();
        xpp::setDefaultErrorBlock(Value());
    }
    std::atomic<int> errors{0};
    // P.DBF: NAME C 10; 400 records P1 ... P400; NAME.NTX on NAME, larger than the table. Bulk Replace of
    // NAME with 'ZZZ' on every record while the disk cannot take more than the index file holds.
    void replaceUntilTheDiskIsFull() {
        file = data.file("P.DBF");
        std::vector<std::vector<Value>> recs;
        for (int i = 1; i <= 400; ++i) recs.push_back({Value("P" + std::to_string(i))});
        zytest::makeTable(file, {{"NAME", "C", 10, 0}}, recs);
        start(file, [&] {
            xpp::ordCreate(data.file("NAME.NTX"), "NAME", "NAME");
            xpp::ordSetFocus(0);
            xpp::dbGoTop();
        });
        ASSERT_TRUE(GuiDriver::focus(*browse));
        auto d = xpp::test::openByKey(*browse, xpp::keyAlt('R'), "Bulk Replace Data");
        ASSERT_TRUE(d);
        auto with = zy::kit::Find<xpp::XbpSle>(*d, "With");
        ASSERT_TRUE(with);
        xpp::test::typeInto(*with, "'ZZZ'");
        {
            // Every key goes to the end of the order: the index file soon has to grow, and cannot.
            zytest::FileSizeLimit full(std::filesystem::file_size(data.file("NAME.NTX")));
            for (const char* a : {"Yes", "OK", "OK"}) GuiDriver::answerNextMessageBox(a);
            auto replace = xpp::test::controlNamed<xpp::XbpPushButton>(d->drawingArea(), "Replace");
            ASSERT_TRUE(replace && GuiDriver::click(*replace));
            ASSERT_TRUE(inEditor([] {}));
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !GuiDriver::dialogTitled("Bulk Replace Data"); }));
        }
    }
    // The records whose NAME the table holds as ZZZ.
    std::uint32_t replacedInTable() {
        std::uint32_t n = 0;
        EXPECT_TRUE(inEditor([&] {
            xpp::dbCloseAll();
            EXPECT_TRUE(xpp::dbUseArea(true, "DBFNTX", file, "CHECK", true));
            for (std::uint32_t r = 1; r <= 400; ++r) {
                xpp::dbGoto(r);
                if (xpp::fieldGet(1).str() == "ZZZ       ") ++n;
            }
            xpp::dbCloseArea();
        }));
        return n;
    }
    std::string file;
};

// The index file stays whole: it opens afresh and reads one key per record, and the records replaced before
// the failing one are found under their new value; the editor runs on.
TEST_F(DiskFullPassTest, AnIndexFileThatCannotGrowDuringABulkReplaceStaysWhole) {
    replaceUntilTheDiskIsFull();
    EXPECT_TRUE(inEditor([] {}));
    const std::uint32_t replaced = replacedInTable();
    ASSERT_GT(replaced, 1u);
    ASSERT_LT(replaced, 400u);
    ASSERT_TRUE(inEditor([&] {
        ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", file, "CHECK", true));
        const xpp::ErrorRef error = zytest::raisedError([&] {
            xpp::ordListAdd(data.file("NAME.NTX"));
            xpp::ordSetFocus(1);
            EXPECT_EQ(xpp::ordKeyCount(), 400u);
            std::vector<std::uint32_t> walked;
            for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip()) walked.push_back(xpp::recNo());
            std::sort(walked.begin(), walked.end());
            std::vector<std::uint32_t> every(400);
            std::iota(every.begin(), every.end(), 1u);
            EXPECT_EQ(walked, every);
            ASSERT_TRUE(xpp::dbSeek(Value("ZZZ")));
            for (std::uint32_t r = 1; r < replaced; ++r, xpp::dbSkip()) EXPECT_EQ(xpp::recNo(), r);
        });
        EXPECT_FALSE(error) << error->description;
        xpp::dbCloseArea();
    }));
}

TEST_F(DiskFullPassTest, AnIndexFileThatCannotGrowStopsTheReplaceWithTableAndOrderAlike) {
    replaceUntilTheDiskIsFull();
    EXPECT_EQ(errors.load(), 0);
    const auto boxes = GuiDriver::messageBoxes();
    EXPECT_EQ(boxes.size(), 2u);
    if (boxes.size() == 2) {
        EXPECT_NE(boxes[1].text.find("NAME.NTX"), std::string::npos) << boxes[1].text;
    }
    EXPECT_TRUE(inEditor([] {}));
    // Opened afresh: one key per record, each found at its record.
    ASSERT_TRUE(inEditor([&] {
        xpp::dbCloseAll();
        ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", file, "CHECK", true));
        std::vector<std::string> names;
        for (std::uint32_t r = 1; r <= 400; ++r) {
            xpp::dbGoto(r);
            names.push_back(xpp::fieldGet(1).str());
        }
        const xpp::ErrorRef error = zytest::raisedError([&] {
            xpp::ordListAdd(data.file("NAME.NTX"));
            xpp::ordSetFocus(1);
            EXPECT_EQ(xpp::ordKeyCount(), 400u);
            for (std::uint32_t r = 1; r <= 400; ++r) {
                ASSERT_TRUE(xpp::dbSeek(Value(names[r - 1]))) << r;
                while (!xpp::eof() && xpp::recNo() != r && xpp::fieldGet(1).str() == names[r - 1])
                    xpp::dbSkip();
                EXPECT_EQ(xpp::recNo(), r) << names[r - 1];
            }
        });
        EXPECT_FALSE(error) << error->description;
        xpp::dbCloseArea();
    }));
}

}  // namespace
