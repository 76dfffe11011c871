// The memo table the desktop memo tests type into: NOTES.DBF (NAME C 10, NOTE M) of ten records, open in a
// table window on the desktop with the keyboard in its browse. DBT (DBFNTX) and FPT (FOXCDX) memos by the
// test's parameter; each test says what the old memos hold.
#pragma once

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <string>

#include "app/getfields/xbp_mle_column.h"
#include "tests/desktop/typing_table.h"

namespace zytest::typing {

class MemoTableTest : public TableBrowseTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        zytest::DesktopSession::start();
        TableBrowseTest::SetUp();
        file = data.file("NOTES.DBF");
        xpp::Array fields;
        fields.push_back(
            xpp::Value::array({xpp::Value("NAME"), xpp::Value("C"), xpp::Value(10), xpp::Value(0)}));
        fields.push_back(
            xpp::Value::array({xpp::Value("NOTE"), xpp::Value("M"), xpp::Value(10), xpp::Value(0)}));
        xpp::dbCreate(file, xpp::Value::array(fields), engine());
        ASSERT_TRUE(xpp::dbUseArea(true, engine(), file, "MAKEMEMO", false, false));
        for (int i = 1; i <= 10; ++i) {
            xpp::dbAppend();
            xpp::fieldPut(1, xpp::Value("Name" + std::to_string(i)));
            xpp::fieldPut(2, xpp::Value(oldMemo(i)));
        }
        xpp::dbCommit();
        xpp::dbCloseArea();
        w = open(file, false, engine());
        ASSERT_TRUE(w);
        b = browseOf(*w);
        ASSERT_TRUE(b);
        memo = std::dynamic_pointer_cast<zy::XbpMleColumn>(b->getColumn(kNote));
        ASSERT_TRUE(memo);
        zytest::framedWindow(*main);
        ASSERT_TRUE(xpp::test::GuiDriver::focus(*b));
        ASSERT_TRUE(xpp::test::GuiDriver::pumpUntil([&] { return mainHasKeyboard(); }))
            << "the main window has the keyboard";
    }
    // What record `i`'s memo holds before the test types.
    virtual std::string oldMemo(int i) const = 0;

    static const char* engine() { return GetParam(); }
    // The main window has the keyboard as the program and the window manager both see it: keys typed through
    // the X server go there.
    bool mainHasKeyboard() const { return hasKeyboardOnScreen(*main); }
    // The main window has the keyboard as the window manager and the program both see it (the program's
    // focus comes back first when the memo window closes).
    bool mainActiveOnScreen() const { return hasKeyboardOnScreen(*main); }
    bool memoOpen() const {
        auto d = memo->memoDialog();
        return d && d->isVisible();
    }

    static constexpr int kName = 2, kNote = 3;  // the record number, NAME, NOTE
    std::string file;
    std::shared_ptr<zy::XbpBrowseDialog> w;
    std::shared_ptr<xpp::XbpBrowse> b;
    std::shared_ptr<zy::XbpMleColumn> memo;
};

}  // namespace zytest::typing
