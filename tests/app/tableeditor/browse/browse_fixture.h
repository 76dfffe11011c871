// An editor run in the test's thread with a table window on a small table; shared by the browse tests.
#pragma once

#include "app/tableeditor/browse/edit_browse.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/common/dbe_sys.h"
#include "app/common/retry_wait.h"
#include "app/common/string_length.h"
#include "app/getfields/xbp_get_column.h"
#include "app/getfields/xbp_mle_column.h"
#include "app/getfields/xbp_spinbutton_column.h"
#include "app/tableeditor/browse/editor_commands.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "app/tableeditor/frame/db_app_sys.h"
#include "app/tableeditor/frame/open_file.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/keys.h"
#include "platform/sys/events.h"
#include "platform/sys/settings.h"
#include "support/gui_driver.h"
#include "support/gui_kit.h"
#include "support/key_presses.h"
#include "support/temp_dir.h"
#include "tests/app/common/table_fixture.h"
#include "tests/app/common/test_dirs.h"

using xpp::Value;
using xpp::test::GuiDriver;

// An editor's state and main window in the test's own thread.
class TableBrowseTest : public ::testing::Test {
  protected:
    // Sets up in the test's thread what an editor needs. If the assertion at the end fails, the
    // test body is skipped but TearDown() still runs, which is why that one checks `main` for
    // null.
    void SetUp() override {
        static const bool engines = (zy::dbeSys(), true);
        (void)engines;
        // Clears what an earlier test may have set, so it has to come before the two settings
        // below.
        xpp::resetSettings();
        xpp::set(xpp::SET_CENTURY, Value(true));
        xpp::set(xpp::SET_EXCLUSIVE, Value("OFF"));  // as the editor's thread has it
        xpp::clearAppEvents();
        // Retries then follow one another without a pause. The former waiter is kept for
        // TearDown() to put back.
        previousWait = zy::SetRetryWait([] {});
        state = std::make_shared<zy::EditorState>();
        state->cDirectory = data.path().string() + "/";
        // In place before DBAppSys() makes the main window, and taken away again after that window
        // is destroyed.
        zy::setEditorState(state);
        main = zy::DBAppSys({});
        ASSERT_TRUE(main);
    }
    void TearDown() override {
        // A test may have closed the window itself, so it is destroyed only while it is still
        // created.
        if (main && main->status() == xpp::XBP_STAT_CREATE) main->destroy();
        // The temporary folders are removed after TearDown(), when the members are destroyed; the
        // tables in them must be closed by then.
        xpp::dbCloseAll();
        xpp::setAppWindow(nullptr);
        zy::setEditorState(nullptr);
        zy::SetRetryWait(previousWait);
        xpp::resetSettings();
    }

    // A table of five records: NAME C 10, CODE C 5, AMT N 8 2, QTY N 5, BIG N 19, NOTE M, OK L; record 3 is
    // deleted, QTY of record 2 is -5.
    std::string makeFile(const std::string& name) {
        const std::string file = data.file(name);
        // Record 3, for example, holds Name3, c3, 4.5, 3, 3, "memo" and false. Record 1 carries a
        // memo of 100000 characters, and OK is true in records 2 and 4.
        std::vector<std::vector<Value>> recs;
        for (int i = 1; i <= 5; ++i)
            recs.push_back({Value("Name" + std::to_string(i)), Value("c" + std::to_string(i)), Value(i * 1.5),
                            Value(i == 2 ? -5 : i), Value(i),
                            Value(i == 1 ? std::string(100000, 'm') : "memo"), Value(i % 2 == 0)});
        zytest::makeTable(file,
                          {{"NAME", "C", 10, 0},
                           {"CODE", "C", 5, 0},
                           {"AMT", "N", 8, 2},
                           {"QTY", "N", 5, 0},
                           {"BIG", "N", 19, 0},
                           {"NOTE", "M", 10, 0},
                           {"OK", "L", 1, 0}},
                          recs);
        // Opened for exclusive use just to mark record 3, then closed so that a test can open the
        // file. The mark leaves the record in place, so the numbers 1 to 5 stay valid.
        xpp::dbUseArea(true, "DBFNTX", file, "DELONE", false, false);
        xpp::dbGoto(3);
        xpp::dbDelete();
        xpp::dbCloseArea();
        return file;
    }
    // A text table (SDF) NAME C 10 whose file holds `lines`.
    std::string makeTextTable(const std::string& name, const std::string& lines = {}) {
        const std::string file = data.file(name);
        xpp::dbCreate(
            file, xpp::Value::array({xpp::Value::array({Value("NAME"), Value("C"), Value(10), Value(0)})}),
            "SDFNTX");
        if (!lines.empty()) {
            // Replaces the whole content that dbCreate() left. `lines` goes in as it is, so the
            // caller supplies padding and line ends; when it is empty the new file stays
            // untouched.
            std::ofstream out(file, std::ios::binary);
            out << lines;
            EXPECT_TRUE(out.flush()) << file;
        }
        return file;
    }
    // Handles the waiting events before it returns, so that a test starts with a window that has
    // come to rest.
    std::shared_ptr<zy::XbpBrowseDialog> open(const std::string& file, bool lReadOnly = false,
                                              const std::string& engine = "DBFNTX") {
        auto w = zy::OpenTableWindow(main, file, engine, false, lReadOnly);
        GuiDriver::settle();
        return w;
    }
    // Looks at the direct children of the drawing area and returns the first browse, or null if
    // there is none.
    static std::shared_ptr<xpp::XbpBrowse> browseOf(const zy::XbpBrowseDialog& w) {
        for (const auto& c : w.drawingArea()->childList())
            if (auto b = std::dynamic_pointer_cast<xpp::XbpBrowse>(c)) return b;
        return nullptr;
    }
    void keys(const std::vector<int>& codes) { xpp::test::PressKeys(codes); }
    // Field `field` of record `recno` as another work area reads it from the file.
    Value onDisk(const std::string& file, std::uint32_t recno, const std::string& field) {
        // The current area is remembered and selected again at the end, so a table window's own
        // area is still current for the code under test.
        const int previous = xpp::select();
        xpp::dbSelectArea(0);
        // Shared and read-only, so it can stand beside a window that has the same file open
        // shared. It shows what has reached the file, not an edit still held in the window.
        EXPECT_TRUE(xpp::dbUseArea(false, "DBFNTX", file, "DISK", true, true));
        xpp::dbGoto(recno);
        Value v = xpp::fieldGet(xpp::fieldPos(field));
        xpp::dbCloseArea();
        xpp::dbSelectArea(previous);
        return v;
    }

    // The order matters: homeScope is built from home's path, so home must come first. Destruction
    // runs the other way, which ends the scope before the folder goes.
    zytest::TempDir home, data;
    zytest::HomeScope homeScope{home.path().string()};
    zy::EditorStateRef state;
    std::shared_ptr<zy::XbpMainDialog> main;
    zy::RetryWaiter previousWait;
};
