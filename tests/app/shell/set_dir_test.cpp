/*
 * Drives the directory picker that Set_Dir opens for an entry field. Choosing a folder writes its
 * path into the field the picker was opened for and closes the picker. The tests follow that link
 * from the folder shown at the start, through two pickers open side by side, to fields that are
 * destroyed or freed while their picker still stands.
 */
#include "app/filetools/dir_picker.h"

#include <gtest/gtest.h>

#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/path.h"
#include "support/dir_tree.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"
#include "support/gui_kit.h"
#include "support/temp_dir.h"
#include "tests/app/filetools/file_tool_support.h"

using xpp::test::DialogScope;
using xpp::test::GuiDriver;

namespace {

using zy::filetest::Picker;

// Two fields with different texts, so that a write to the wrong one shows. The window is declared
// before the fields because they are made inside its area.
struct Form {
    DialogScope window{{300, 120}, {50, 50}, "Form"};
    std::shared_ptr<xpp::XbpSle> a, b;
    Form() {
        // Long enough for any folder the tests start in (the default 32 would cut a deep build folder).
        const auto longField = [](xpp::XbpSle& s) { s.bufferLength = 1024; };
        a = xpp::test::make<xpp::XbpSle>(window.area(), {10, 60}, {200, 24}, longField);
        b = xpp::test::make<xpp::XbpSle>(window.area(), {10, 20}, {200, 24}, longField);
        a->setData("keep a");
        b->setData("keep b");
    }
};

}  // namespace

TEST(SetDir, SelectAtOnceWritesTheFolderItStartsInAndTheRootItemWritesTheRoot) {
    Form form;
    std::string cwd = xpp::currentDirectory();
    // The current directory comes with a closing separator and the field gets none: "/home/x/" is
    // expected as "/home/x". The root stays "/", since cutting it would leave nothing.
    if (cwd.size() > 1) cwd.pop_back();
    {
        Picker p(zy::Set_Dir(form.a));
        EXPECT_EQ(p.dlg->getTitle(), "Select Directory");
        EXPECT_EQ(p.dlg->currentSize(), (xpp::Size{300, 360}));
        EXPECT_EQ(xpp::addSeparator(p.dirs->startDir), xpp::currentDirectory())
            << "starts at the current directory";
        EXPECT_EQ(p.dirs->curDir().str(), cwd) << "and shows it selected";
        EXPECT_TRUE(GuiDriver::screenshot(*p.dlg, GuiDriver::screenshotPath("shell_set_dir.png")));
        ASSERT_TRUE(GuiDriver::click(*p.select));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !p.open(); }));
        EXPECT_EQ(form.a->editBuffer(), cwd);
    }
    Picker p(zy::Set_Dir(form.a));
    p.choose(p.drive());
    EXPECT_EQ(form.a->editBuffer(), "/");
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return form.a->hasInputFocus(); }));
}

TEST(SetDir, TwoPickersEachFillTheirOwnFieldWithoutAClosingSeparator) {
    zytest::TempDir tmp;
    zytest::MakeTree(tmp.path(), {"DATA", "DATA2/SUB"});
    const std::string target = tmp.path().string() + "/DATA2";
    Form form;
    Picker first(zy::Set_Dir(form.a));
    Picker second(zy::Set_Dir(form.b));

    second.choose(zytest::WalkTo(*second.dirs->dirTree, target));
    EXPECT_EQ(form.b->editBuffer(), target);
    EXPECT_EQ(form.a->editBuffer(), "keep a");
    EXPECT_TRUE(first.open());

    first.choose(zytest::WalkTo(*first.dirs->dirTree, tmp.path().string() + "/DATA"));
    EXPECT_EQ(form.a->editBuffer(), tmp.path().string() + "/DATA");
    EXPECT_EQ(form.b->editBuffer(), target);
}

TEST(SetDir, SelectAfterTheFieldsWindowWentOnlyClosesThePicker) {
    Form form;
    Picker p(zy::Set_Dir(form.a));
    Picker q(zy::Set_Dir(form.b));
    // Destroys the window with its fields, but the form's own pointers keep both field objects in
    // memory, so the first picker meets a field that exists and is no longer created.
    form.window.dlg->destroy();
    GuiDriver::settle();
    p.choose(p.drive());
    EXPECT_FALSE(p.open());
    EXPECT_EQ(form.a->status(), xpp::XBP_STAT_INIT);
    EXPECT_EQ(form.a->editBuffer(), "") << "a destroyed field is not written";

    // The second picker meets the harder case, a field whose object is gone. That the weak pointer
    // expires proves that the open picker does not keep its field alive.
    const std::weak_ptr<xpp::XbpSle> gone = form.b;
    form.b.reset();
    ASSERT_TRUE(gone.expired());
    q.choose(q.drive());
    EXPECT_FALSE(q.open());
}
