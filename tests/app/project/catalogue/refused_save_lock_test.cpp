// A record window of the catalogue whose write the disk refuses, answered Cancel and then No to leaving the
// program: the error was shown, the window stays, no file of the catalogue changed, the area's record is what
// the file holds, and no lock of the table is left for another program to meet.
#include <filesystem>
#include <functional>
#include <map>

#include "app/common/error_sys.h"
#include "app/project/catalogue/catalogue_open.h"
#include "app/project/catalogue/external_library.h"
#include "app/project/catalogue/project_wnd.h"
#include "catalogue_fixture.h"
#include "platform/sys/error.h"
#include "support/child_locks.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/test_kit.h"

namespace zy::cattest {
namespace {

using xpp::test::GuiDriver;

class RefusedSaveLockTest : public CatalogueTest {
  protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        previous = xpp::errorBlock();
        zy::ErrorSys();
        MakeOwner();
    }
    void TearDown() override {
        CatalogueTest::TearDown();
        xpp::errorBlock(previous);
        xpp::setDefaultErrorBlock(xpp::Value());
    }
    // Every file of the folder with its bytes.
    std::map<std::string, std::string> Contents() const {
        std::map<std::string, std::string> files;
        for (const auto& name : Files()) files[name] = zytest::readBytes(dir.file(name));
        return files;
    }
    // The record the current area stands on: "FIELD=value;" for every field.
    static std::string Shown() {
        std::string out;
        for (int n = 1; n <= xpp::fCount(); ++n)
            out += xpp::fieldName(n) + "=" + FieldText(xpp::fieldGet(n)) + ";";
        return out;
    }

    xpp::Value previous;
};

// Adds a row to the current area with the given fields and commits it.
void AddRow(const std::vector<std::pair<const char*, xpp::Value>>& fields) {
    ASSERT_TRUE(xpp::dbAppend());
    for (const auto& [name, value] : fields) xpp::fieldPut(xpp::fieldPos(name), value);
    xpp::dbCommit();
    xpp::dbUnlock();
}

// The libraries table with two rows of project 7, and its window on the second.
std::shared_ptr<External_Library> OpenLibraryWindow(const xpp::XbpPartRef& owner) {
    EXPECT_TRUE(OpenXLIBS());
    for (const char* path : {"ONE", "TWO"})
        AddRow({{"ID", xpp::Value("         7")}, {"DLLNAME", xpp::Value(path)}});
    xpp::dbGoto(2);
    auto w = std::make_shared<External_Library>(owner);
    w->ProjID = "         7";
    w->create();
    return w;
}

TEST_F(RefusedSaveLockTest, EveryRecordWindowLeavesNoLockAfterARefusedWriteAndCancel) {
    struct Case {
        const char* window;
        const char* alias;
        std::vector<std::string> before;  // the answers of the boxes that come before the write
        // Opens the table with its rows and the window on record 2; answers its button to press.
        std::function<std::pair<std::shared_ptr<VeksDialog>, std::shared_ptr<xpp::XbpPushButton>>(
            const xpp::XbpPartRef&)>
            open;
    };
    const Case cases[] = {
        {"Project_Wnd Save",
         "PROJECT",
         {},
         [](const xpp::XbpPartRef& owner) {
             EXPECT_TRUE(OpenPROJECT());
             for (const char* name : {"Ledger", "Stock"})
                 AddRow({{"NAME", xpp::Value(name)}, {"ID", xpp::Value("         2")}});
             xpp::dbGoto(2);
             auto w = std::make_shared<Project_Wnd>(owner);
             w->create();
             xpp::test::typeInto(*w->Name, "Stores");
             return std::pair{std::static_pointer_cast<VeksDialog>(w), w->SaveButton};
         }},
        {"External_Library Save",
         "XLIB",
         {},
         [](const xpp::XbpPartRef& owner) {
             auto w = OpenLibraryWindow(owner);
             xpp::test::typeInto(*w->Comment, "changed");
             return std::pair{std::static_pointer_cast<VeksDialog>(w), w->SaveButton};
         }},
        {"External_Library Delete",
         "XLIB",
         {"Yes"},
         [](const xpp::XbpPartRef& owner) {
             auto w = OpenLibraryWindow(owner);
             return std::pair{std::static_pointer_cast<VeksDialog>(w), w->DeleteButton};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        auto [w, button] = c.open(owner);
        ASSERT_TRUE(w && button);
        xpp::test::Closing closing{w};
        GuiDriver::settle();
        const std::string table = dir.file(std::string(c.alias) + ".dbf");
        const auto files = Contents();
        const std::string& dbf = files.at(std::filesystem::path(table).filename().string());
        // Nothing can be written from the second record on.
        const std::uint32_t header = std::uint8_t(dbf[8]) | std::uint8_t(dbf[9]) << 8;
        const std::uint32_t length = std::uint8_t(dbf[10]) | std::uint8_t(dbf[11]) << 8;
        std::string shown;
        {
            zytest::FileSizeLimit full(header + length);
            GuiDriver::clearMessageBoxes();
            for (const auto& answer : c.before) GuiDriver::answerNextMessageBox(answer);
            GuiDriver::answerNextMessageBox("Cancel");
            GuiDriver::answerNextMessageBox("No");
            ASSERT_TRUE(GuiDriver::click(*button));
            const std::size_t boxes = c.before.size() + 2;
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::messageBoxes().size() >= boxes; }));
            GuiDriver::settle();
        }
        const auto boxes = GuiDriver::messageBoxes();
        ASSERT_EQ(boxes.size(), c.before.size() + 2) << Boxes();
        EXPECT_EQ(boxes[c.before.size()].title, "Xbase++ Error Message");
        EXPECT_EQ(boxes.back().text, "Exit with LOG file");
        EXPECT_TRUE(w->isVisible()) << "the window stays";
        EXPECT_EQ(Contents(), files) << "no file of the catalogue changed";
        ASSERT_NE(xpp::select(c.alias), 0);
        {
            xpp::dbSelectArea(c.alias);
            xpp::dbGoto(2);
            shown = Shown();
        }
        EXPECT_EQ(shown, StoredRecord(c.alias, 2)) << "the area's record is what the file holds";
        // Nothing of the table is locked for another program, with either kind of lock offsets.
        for (const bool fox : {false, true}) {
            const zytest::OtherProgramLocks locks{fox};
            EXPECT_FALSE(zytest::rangeLockedForChild(table, locks.append(), 1)) << fox;
            EXPECT_FALSE(zytest::rangeLockedForChild(table, locks.fileFrom(), locks.fileLength())) << fox;
        }
        w->destroy();
        GuiDriver::settle();
        xpp::dbCloseAll();
    }
}

}  // namespace
}  // namespace zy::cattest
