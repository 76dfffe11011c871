/*
 * Runs a modal folder picker and checks the path it returns. SelectDirectory blocks until the
 * picker ends, so a test first posts a Script, whose steps then run as events in the picker's own
 * loop, and makes the blocking call after that. The first step fills a shared Parts with the
 * picker's controls for the later steps, and the last one closes the picker. Caller supplies a
 * second window with a focused field and a button, which show whether other windows take input
 * meanwhile and whether the focus comes back.
 */
#include "app/filetools/select_directory.h"

#include <gtest/gtest.h>

#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/filetools/dir_selector.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/desktop.h"
#include "platform/gui/gui_thread.h"
#include "platform/gui/keys.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/sys/app_info.h"
#include "platform/sys/events.h"
#include "platform/sys/path.h"
#include "platform/sys/thread_id.h"
#include "support/dir_tree.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"
#include "support/gui_kit.h"
#include "support/temp_dir.h"

using xpp::test::GuiDriver;

namespace {

// What a user does while the modal picker runs: one step per event, handled by the picker's own loop. A
// step that returns false is tried again on the next round (it waits for the picker's state).
class Script : public xpp::EventTarget {
  public:
    using Step = std::function<bool()>;
    explicit Script(std::vector<Step> steps) : steps_(std::move(steps)) {}
    // Call this before SelectDirectory: the posted event waits in the queue until the picker's
    // loop takes it. The local pointer ends with this function, so from then on the script lives
    // through its queued event.
    static void run(std::vector<Step> steps) {
        auto s = std::make_shared<Script>(std::move(steps));
        xpp::postAppEvent(kStep, {}, {}, s);
    }
    void handleEvent(int, const xpp::Value&, const xpp::Value&) override {
        // At most one step runs per event, so the picker can handle its own events between two
        // steps. A finished step starts the retry count again.
        if (next_ < steps_.size() && steps_[next_]()) ++next_, tries_ = 0;
        // The index is tested again because the line above may have passed the last step. When the
        // count reaches 2000 nothing more is posted, so a step that stays false does not repeat
        // for ever.
        if (next_ < steps_.size() && ++tries_ < 2000)
            xpp::postAppEvent(kStep, {}, {}, std::static_pointer_cast<xpp::EventTarget>(shared_from_this()));
    }
    int ownerThread() const override { return owner_; }
    std::string className() const override { return "Script"; }

  private:
    static constexpr int kStep = 1090001;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int tries_ = 0;
    // Read while the script is being built, which ties it to the thread that calls run() and then
    // blocks in SelectDirectory.
    int owner_ = xpp::threadId();
};

// The open picker and its parts (found from the picker's own loop).
struct Parts {
    std::shared_ptr<xpp::XbpDialog> dlg;
    std::shared_ptr<zy::DirSelector> dirs;
    std::shared_ptr<xpp::XbpPushButton> ok, cancel;
    // Returns false while the dialog or one of its controls is not there yet, which makes the
    // script try again. Each try looks everything up afresh, so nothing from a half-built picker
    // is kept.
    bool find() {
        dlg = GuiDriver::dialogTitled("Select Directory");
        if (!dlg) return false;
        dirs = xpp::test::findControl<zy::DirSelector>(dlg->drawingArea());
        ok = xpp::test::controlNamed<xpp::XbpPushButton>(dlg->drawingArea(), "Ok");
        cancel = xpp::test::controlNamed<xpp::XbpPushButton>(dlg->drawingArea(), "Cancel");
        return dirs && ok && cancel;
    }
};

struct Caller {
    xpp::test::DialogScope window{{300, 100}, {50, 50}, "Caller"};
    std::shared_ptr<xpp::XbpSle> field;
    std::shared_ptr<xpp::XbpPushButton> button;
    int pressed = 0;
    Caller() {
        field = xpp::test::make<xpp::XbpSle>(window.area(), {10, 10}, {200, 24});
        button = xpp::test::make<xpp::XbpPushButton>(
            window.area(), {10, 50}, {80, 24}, [&](xpp::XbpPushButton& b) {
                b.caption = "Other";
                // Captures this, so a Caller must outlive the handler and stay at the same
                // address.
                b.activate = [this](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) {
                    ++pressed;
                };
            });
        xpp::setAppFocus(field);
        // The later checks that the focus returns mean something only if the field had it before
        // the picker opened.
        GuiDriver::pumpUntil([&] { return field->hasInputFocus(); });
    }
};

}  // namespace

TEST(SelectDirectory, CancelEscAndTheCloseBoxReturnTheProgramsFolder) {
    const std::string folder = xpp::dirOf(xpp::appName(true));
    ASSERT_EQ(folder.back(), '/');
    // Way 0 clicks Cancel, way 1 presses Esc in the tree and way 2 closes the window itself. The
    // result must be the same folder, closing separator included.
    for (int way = 0; way < 3; ++way) {
        Caller caller;
        auto parts = std::make_shared<Parts>();
        Script::run({[parts] { return parts->find(); },
                     [parts, way] {
                         if (way == 0) return GuiDriver::click(*parts->cancel);
                         if (way == 1) return GuiDriver::pressKey(*parts->dirs->dirTree, xpp::KEY_ESC);
                         return GuiDriver::closeWindow(*parts->dlg);
                     }});
        EXPECT_EQ(zy::SelectDirectory(), folder) << way;
        // parts still holds the dialog object, so its status can be read after the picker has
        // ended.
        EXPECT_EQ(parts->dlg->status(), xpp::XBP_STAT_INIT) << way;
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return caller.field->hasInputFocus(); })) << way;
    }
}

TEST(SelectDirectory, OkReturnsTheSelectedFolderOrTheStartPathWhileOtherWindowsTakeNoInput) {
    zytest::TempDir tmp;
    zytest::MakeTree(tmp.path(), {"DATA/SUB", "DATA2"});
    const std::string start = tmp.path().string() + "/DATA";
    Caller caller;
    {
        auto parts = std::make_shared<Parts>();
        Script::run({[parts] { return parts->find(); },
                     [parts, &caller] {
                         EXPECT_TRUE(GuiDriver::screenshot(
                             *parts->dlg, GuiDriver::screenshotPath("filetools_select_directory.png")));
                         EXPECT_EQ(parts->dlg->currentSize(), (xpp::Size{247, 403}));
                         EXPECT_EQ(parts->dlg->getModalState(), xpp::DISP_APPMODAL);
                         // The result is ignored and the step reports success either way, since a
                         // click that does not get through is what the test hopes for; the pressed
                         // count decides.
                         GuiDriver::click(*caller.button);
                         return true;
                     },
                     [parts] { return GuiDriver::click(*parts->ok); }});
        EXPECT_EQ(zy::SelectDirectory(start), start) << "nothing selected: the start path";
        // A click that was only held back during the modal loop would arrive here and be counted.
        GuiDriver::settle();
        EXPECT_EQ(caller.pressed, 0) << "the caller's window took no input";
    }
    {
        auto parts = std::make_shared<Parts>();
        Script::run({[parts] { return parts->find(); },
                     [parts, start] {
                         // A null item makes the step false, so it is tried again until the folder
                         // can be reached.
                         const auto item = zytest::WalkTo(*parts->dirs->dirTree, start + "/SUB");
                         return item && GuiDriver::clickItem(*parts->dirs->dirTree, *item);
                     },
                     [parts] { return parts->dirs->curDir().isString(); },
                     [parts] { return GuiDriver::click(*parts->ok); }});
        // A chosen folder comes back without a closing separator, unlike the program's folder
        // returned on Cancel.
        EXPECT_EQ(zy::SelectDirectory(start), start + "/SUB");
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return caller.field->hasInputFocus(); }));
    }
    {
        auto parts = std::make_shared<Parts>();
        Script::run({[parts] { return parts->find(); },
                     [parts] {
                         const auto drive = parts->dirs->dirTree->rootItem()->childList().front();
                         return GuiDriver::clickItem(*parts->dirs->dirTree, *drive);
                     },
                     [parts] { return parts->dirs->curDir().isString(); },
                     [parts] { return GuiDriver::click(*parts->ok); }});
        // The start path has a closing separator here, and choosing the drive must replace it
        // entirely.
        EXPECT_EQ(zy::SelectDirectory(start + "/"), "/");
    }
    caller.button->activate = {};
}

TEST(SelectDirectory, TheStartFolderIsSelectedAndScrolledIntoView) {
    zytest::TempDir tmp;
    // Forty folders above the start folder's branch push it below the tree's first screen.
    std::vector<std::string> folders;
    // Gives A00 to A39, which sort before ZZ; three characters and the closing zero fit the
    // buffer.
    for (int i = 0; i < 40; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "A%02d", i);
        folders.push_back(name);
    }
    folders.push_back("ZZ/DEEP");
    zytest::MakeTree(tmp.path(), folders);
    const std::string start = tmp.path().string() + "/ZZ/DEEP";
    Caller caller;
    auto parts = std::make_shared<Parts>();
    struct Seen {
        std::string current;
        bool selected = false, inView = false;
        xpp::Value chosen;
    };
    // Shared by the steps and the test body, so what was seen while the picker was open can be
    // checked after it has closed.
    auto seen = std::make_shared<Seen>();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    Script::run({[parts] { return parts->find(); },
                 [parts, seen, deadline] {
                     // What the user sees: the tree's current item, its selection and where it is drawn.
                     xpp::runInGui([&] {
                         // Qt widgets may be touched only in the GUI thread, so plain values are
                         // copied out and no item pointer leaves this block.
                         auto* tree = static_cast<QTreeWidget*>(parts->dirs->dirTree->widget());
                         const QTreeWidgetItem* it = tree ? tree->currentItem() : nullptr;
                         if (!it) return;
                         seen->current = it->text(0).toStdString();
                         seen->selected = it->isSelected();
                         const QRect r = tree->visualItemRect(it);
                         // An item that is not shown has an empty rectangle, and a row cut off at
                         // the edge is not contained; both count as out of view.
                         seen->inView = !r.isEmpty() && tree->viewport()->rect().contains(r);
                     });
                     // Past the deadline the step passes anyway, so the script goes on to press Ok
                     // and the failure shows in the inView check instead of in a picker left open.
                     return seen->inView || std::chrono::steady_clock::now() > deadline;
                 },
                 [parts, seen] {
                     seen->chosen = parts->dirs->curDir();
                     GuiDriver::screenshot(*parts->dlg,
                                           GuiDriver::screenshotPath("filetools_select_directory_start.png"));
                     return GuiDriver::click(*parts->ok);
                 }});
    EXPECT_EQ(zy::SelectDirectory(start), start);
    EXPECT_EQ(seen->current, "DEEP");
    EXPECT_TRUE(seen->selected);
    EXPECT_TRUE(seen->inView);
    // Ok returns the start path even when nothing is selected, so the result above would not prove
    // a selection; a string in curDir() does.
    ASSERT_TRUE(seen->chosen.isString());
    EXPECT_EQ(seen->chosen.str(), start);
    // Drops the handler, which points into caller, before caller is destroyed.
    caller.button->activate = {};
}
