// An editor running in a thread of its own with one table window open, and the means to find and drive the
// dialogs its commands open.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "app/common/dbe_sys.h"
#include "app/common/error_sys.h"
#include "app/common/retry_wait.h"
#include "app/getfields/xbp_get_column.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "app/tableeditor/frame/open_file.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/keys.h"
#include "platform/gui/xbp_browse.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/sys/error.h"
#include "platform/sys/tone.h"
#include "support/gui_driver.h"
#include "support/gui_kit.h"
#include "support/gui_windows_left.h"
#include "support/temp_dir.h"
#include "tests/app/common/table_fixture.h"
#include "tests/app/common/test_dirs.h"
#include "tests/app/tableeditor/frame/editor_fixture.h"

namespace zytest {

class EditorDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static const bool engines = (zy::dbeSys(), true);
        (void)engines;
        previousWait = zy::SetRetryWait([] {});
        xpp::clearToneRecord();
    }
    void TearDown() override {
        closeLeftWindows();
        editor.reset();
        zy::SetRetryWait(previousWait);
    }

    // Starts the editor and opens `file` shared in a table window through `engine`; `setup` then runs in the
    // editor's thread with the window's area current (orders, settings).
    void start(const std::string& file, const std::function<void()>& setup = {},
               const std::string& engine = "DBFNTX") {
        editor = std::make_unique<EditorThread>(xpp::Value(data.path().string() + "/"), xpp::Value(),
                                                xpp::Value("DBFNTX"));
        ASSERT_TRUE(editor->main);
        ASSERT_TRUE(inEditor([&] {
            window = zy::OpenTableWindow(editor->main, file, engine, false, false);
            if (window) xpp::dbSelectArea(window->area);
            if (setup) setup();
            for (const auto& c : window->drawingArea()->childList())
                if (auto b = std::dynamic_pointer_cast<xpp::XbpBrowse>(c)) browse = b;
            if (browse) browse->refreshAll().forceStable();
        }));
        ASSERT_TRUE(window && browse);
        xpp::test::GuiDriver::settle();
    }
    // A case that stopped with a dialog of an editor's showing closes it before the editors end, so that they
    // can end and no later case meets the window.
    void closeLeftWindows() {
        std::vector<xpp::XbpWindowRef> editors;
        for (const auto& main : EditorWindows()) editors.push_back(main);
        leftOpen.closeLeft(editors);
    }
    bool inEditor(std::function<void()> fn) { return RunInOwner(editor->main, std::move(fn)); }
    std::uint32_t recNo() {
        std::uint32_t r = 0;
        EXPECT_TRUE(inEditor([&] { r = xpp::recNo(); }));
        return r;
    }
    // Presses `key` in the browse and waits for the dialog titled `title`.
    std::shared_ptr<xpp::XbpDialog> openDialog(int key, const std::string& title) {
        return xpp::test::openByKey(*browse, key, title);
    }
    bool click(const xpp::XbpDialog& d, const std::string& caption) {
        auto b = xpp::test::controlNamed<xpp::XbpPushButton>(d.drawingArea(), caption);
        if (!b || !xpp::test::GuiDriver::click(*b)) return false;
        return inEditor([] {});  // the action has run
    }
    // A table NAME C 10 with the given names, in that order.
    std::string makeNames(const std::string& name, const std::vector<std::string>& names) {
        const std::string file = data.file(name);
        std::vector<std::vector<xpp::Value>> recs;
        for (const auto& n : names) recs.push_back({xpp::Value(n)});
        makeTable(file, {{"NAME", "C", 10, 0}}, recs);
        return file;
    }

    xpp::test::WindowsLeftOpen leftOpen;
    TempDir home, data;
    HomeScope homeScope{home.path().string()};
    std::unique_ptr<EditorThread> editor;
    std::shared_ptr<zy::XbpBrowseDialog> window;
    std::shared_ptr<xpp::XbpBrowse> browse;
    zy::RetryWaiter previousWait;
};

// The same with the program's own error handler in every thread, as the program runs: a run-time error it
// shows ends the whole program. A second editor runs beside the first.
class EditorWithProgramHandlerTest : public EditorDialogTest {
  protected:
    void SetUp() override {
        EditorDialogTest::SetUp();
        xpp::test::GuiDriver::clearMessageBoxes();
        zy::ErrorSys();
    }
    void TearDown() override {
        closeLeftWindows();
        second.reset();
        EditorDialogTest::TearDown();
        xpp::errorBlock(previous);
        xpp::setDefaultErrorBlock(xpp::Value());
    }
    void startSecond() {
        second = std::make_unique<EditorThread>(xpp::Value(data.path().string() + "/"), xpp::Value(),
                                                xpp::Value("DBFNTX"));
        ASSERT_TRUE(second->main);
    }
    void setText(xpp::XbpSle& sle, const std::string& text) {
        ASSERT_TRUE(inEditor([&] { sle.setData(text); }));
    }
    // Ends any edit and puts the browse's cursor on record `recno` (the rows from the top), column `col`.
    void cursorTo(std::uint32_t recno, int col) {
        ASSERT_TRUE(inEditor([&] {
            if (auto c = zy::XbpGetColumn::activeColumn()) c->killRead();
            browse->goTop();
            for (std::uint32_t r = 1; r < recno; ++r) browse->down();
            browse->setColPos(col);
            browse->forceStable();
        }));
        ASSERT_TRUE(xpp::test::GuiDriver::focus(*browse));
        ASSERT_TRUE(inEditor([] {}));
    }
    // Types `text` into the cursor's cell: its first key opens the cell editor, the rest go to the editor
    // once it has the focus.
    void typeIntoCell(const std::string& text) {
        ASSERT_TRUE(xpp::test::GuiDriver::pressKey(*browse, text[0]));
        std::shared_ptr<xpp::XbpWindow> editor;
        ASSERT_TRUE(xpp::test::GuiDriver::pumpUntil([&] {
            EXPECT_TRUE(inEditor([&] {
                auto c = zy::XbpGetColumn::activeColumn();
                editor = c ? c->editorWindow() : nullptr;
            }));
            return editor && editor->hasInputFocus();
        }));
        ASSERT_TRUE(xpp::test::GuiDriver::typeText(text.substr(1)));
        ASSERT_TRUE(inEditor([] {}));
    }
    // Waits for the one message box that the last action opened (answered "OK") and gives its text.
    std::string theMessage() {
        using xpp::test::GuiDriver;
        EXPECT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
        EXPECT_TRUE(inEditor([] {}));
        const auto boxes = GuiDriver::messageBoxes();
        EXPECT_EQ(boxes.size(), 1u);
        return boxes.empty() ? std::string() : boxes.back().text;
    }
    // Both editors still take events and the program's error box never showed.
    void expectEverythingRuns() {
        EXPECT_TRUE(editor->running());
        EXPECT_TRUE(inEditor([] {}));
        ASSERT_TRUE(second);
        EXPECT_TRUE(second->running());
        EXPECT_TRUE(RunInOwner(second->main, [] {}));
        for (const auto& box : xpp::test::GuiDriver::messageBoxes())
            EXPECT_NE(box.title, "Xbase++ Error Message") << box.text;
    }

    xpp::Value previous = xpp::errorBlock();
    std::unique_ptr<EditorThread> second;
};

}  // namespace zytest
