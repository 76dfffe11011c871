/*
 * Opens small modal dialogs inside a running editor and checks how they are placed, ended, nested
 * and framed. open() posts an event whose handler calls DialogRun::run in the editor's thread, and
 * RunModal holds that handler until the dialog ends. Meanwhile the test's thread works the
 * controls through the pointers that createLayout left in the DialogRun. The flag ended is set
 * after RunModal returns, so the tests wait for it before they look at the destroyed window or
 * drop the editor.
 */
#include "app/forms/modal_dialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "app/common/dbe_sys.h"
#include "app/common/message_boxes.h"
#include "app/common/utilities.h"
#include "editor_fixture.h"
#include "platform/gui/create_control.h"
#include "platform/gui/desktop.h"
#include "platform/gui/keys.h"
#include "platform/gui/typed_callback.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "support/gui_driver.h"
#include "tests/app/common/test_dirs.h"

using xpp::test::GuiDriver;

namespace {

constexpr int kRed = 0xFF0000;

// One modal dialog run in the editor's thread: two entry fields and a "Close" button; "Inner" opens the same
// dialog inside it, "Box" an OK box.
struct DialogRun;

class TestDialog : public zy::ModalDialog {
  public:
    // The centring test repeats this size, 245 by 146, so a change here must be made there too.
    static constexpr zy::WindowSpec kSpec{"", {}, {245, 146}, zy::WindowStyle::Modal};
    TestDialog(std::string title, DialogRun& run, std::shared_ptr<DialogRun> nested)
        : ModalDialog(kSpec, std::move(title)), run_(run), nested_(std::move(nested)) {}

  protected:
    void createLayout() override;

  private:
    // A plain reference: the DialogRun has to outlive the dialog. It does, because run() passes
    // itself and does not return before the dialog has ended.
    DialogRun& run_;
    // Null in a dialog that is itself the inner one; its "Inner" button then does nothing.
    std::shared_ptr<DialogRun> nested_;
};

struct DialogRun {
    // Guards the pointers below, which the editor's thread fills in while the test's thread polls
    // shown(). They are set together, so once shown() has answered true the test can use all of
    // them.
    std::mutex mu;
    std::shared_ptr<xpp::XbpDialog> dialog;
    std::shared_ptr<xpp::XbpSle> first, second;
    std::shared_ptr<xpp::XbpPushButton> close, inner, box, breaks;
    // Atomic, as this and ended are written in the editor's thread and polled in the test's.
    std::atomic<int> breaksRun{0};
    std::atomic<bool> ended{false};

    void run(const std::string& title, const std::shared_ptr<DialogRun>& nested) {
        zy::RunModal<TestDialog>(nullptr, title, *this, nested);
        ended = true;
    }
    bool shown() {
        std::lock_guard lock(mu);
        return dialog && dialog->isVisible();
    }
};

void TestDialog::createLayout() {
    auto area = drawingArea();
    const xpp::PresParams field{{xpp::PP_BGCLR, -47}};
    auto a = adopted(xpp::createControl<xpp::XbpSle>(area, {20, 80}, {100, 20}, field));
    auto b = adopted(xpp::createControl<xpp::XbpSle>(area, {130, 80}, {100, 20}, field));
    auto button = [&](xpp::Point p, const char* caption) {
        return adopted(xpp::createControl<xpp::XbpPushButton>(
            area, p, {60, 24}, [&](xpp::XbpPushButton& x) { x.caption = caption; }));
    };
    auto c = button({10, 10}, "Close");
    auto i = button({80, 10}, "Inner");
    auto o = button({150, 10}, "Box");
    auto k = button({150, 40}, "Break");
    xpp::on(c, &xpp::XbpPushButton::activate, zy::QuitDialog);
    xpp::on(i, &xpp::XbpPushButton::activate, [](TestDialog& d) {
        // Runs the inner dialog within the outer button's handler, so this call does not return
        // until the inner dialog has ended.
        if (d.nested_) d.nested_->run("Inner Dialog", nullptr);
    });
    xpp::on(o, &xpp::XbpPushButton::activate, [](xpp::XbpWindow&) { zy::Errm("Inside"); });
    xpp::on(k, &xpp::XbpPushButton::activate, [](TestDialog& d) {
        // Counted before the break, because breakWith leaves the handler and nothing after it
        // would run.
        ++d.run_.breaksRun;
        xpp::breakWith();
    });
    firstFocus = a;
    // The pointers are handed over last, when all the controls exist, so the test's thread cannot
    // see a half-filled set.
    std::lock_guard lock(run_.mu);
    run_.dialog = self<xpp::XbpDialog>();
    run_.first = a, run_.second = b, run_.close = c, run_.inner = i, run_.box = o, run_.breaks = k;
}

class ModalFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static const bool engines = (zy::dbeSys(), true);
        (void)engines;
    }
    void start(const std::string& ini) {
        // Written before the editor is made, which reads the file as it starts.
        zytest::writeBytes(home.file("Kestrix.ini"), ini);
        editor = std::make_unique<zytest::EditorThread>(xpp::Value(dir.path().string()), xpp::Value(),
                                                        xpp::Value("DBFNTX"));
        ASSERT_TRUE(editor->main);
    }
    // Starts the dialog in the editor's loop without waiting for it to end.
    std::shared_ptr<DialogRun> open(std::shared_ptr<DialogRun> nested = nullptr) {
        auto run = std::make_shared<DialogRun>();
        struct Opener : xpp::EventTarget {
            int owner = 0;
            std::function<void()> fn;
            std::string className() const override { return "Opener"; }
            void handleEvent(int, const xpp::Value&, const xpp::Value&) override { fn(); }
            int ownerThread() const override { return owner; }
        };
        auto opener = std::make_shared<Opener>();
        opener->owner = editor->threadId();
        // Captured by value: the handler runs in another thread, and the copies keep both runs
        // alive for it whatever the test's thread does meanwhile.
        opener->fn = [run, nested] { run->run("Goto Record Number", nested); };
        // EXPECT and not ASSERT, since ASSERT can be used only in functions that return nothing,
        // and this one returns the run.
        EXPECT_TRUE(xpp::postAppEvent(xpp::EVENT_USER, {}, {}, opener));
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return run->shown(); }));
        return run;
    }

    zytest::TempDir dir, home;
    zytest::HomeScope homeScope{home.path().string()};
    // Declared last and so destroyed first: the editor has ended before the program folder and the
    // data folder go.
    std::unique_ptr<zytest::EditorThread> editor;
};

TEST_F(ModalFrameTest, CentredOnTheDesktopAndEndedByCloseBoxEscOrItsButton) {
    start("");
    const std::vector<std::pair<const char*, std::function<bool(DialogRun&)>>> ways = {
        {"close box", [](DialogRun& r) { return GuiDriver::closeWindow(*r.dialog); }},
        {"Esc", [](DialogRun& r) { return GuiDriver::pressKey(*r.second, xpp::KEY_ESC); }},
        {"Close", [](DialogRun& r) { return GuiDriver::click(*r.close); }},
    };
    for (const auto& [name, end] : ways) {
        auto run = open();
        const xpp::Size desk = xpp::desktopSize();
        const auto pos = zy::CenterPos({245, 146}, {desk.width, desk.height});
        EXPECT_EQ(run->dialog->currentPos(), (xpp::Point{int(pos[0]), int(pos[1])})) << name;
        EXPECT_EQ(run->dialog->getModalState(), xpp::DISP_APPMODAL) << name;
        ASSERT_TRUE(end(*run)) << name;
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return run->ended.load(); })) << name;
        EXPECT_NE(run->dialog->status(), xpp::XBP_STAT_CREATE) << name;
    }
    // The editor goes on after its dialogs.
    EXPECT_TRUE(editor->running());
}

TEST_F(ModalFrameTest, ADialogOrBoxOpenedInsideEndsOnlyItself) {
    start("");
    // Made by the test and not by open(), so that the test can follow the inner dialog on its own.
    auto inner = std::make_shared<DialogRun>();
    auto outer = open(inner);
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::click(*outer->box));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !GuiDriver::messageBoxes().empty(); }));
    // The box holds the dialog's thread until it is answered: a click before then would not reach the dialog.
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }));
    // An empty block run in the dialog's thread: when it comes back, that thread is handling
    // events again and can take the next click.
    ASSERT_TRUE(zytest::RunInOwner(outer->inner, [] {}));
    ASSERT_TRUE(GuiDriver::click(*outer->inner));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return inner->shown(); }));
    EXPECT_TRUE(GuiDriver::screenshot(*inner->dialog, GuiDriver::screenshotPath("kestrix_modal_dialog.png")));
    ASSERT_TRUE(GuiDriver::pressKey(*inner->first, xpp::KEY_ESC));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return inner->ended.load(); }));
    EXPECT_FALSE(outer->ended);
    EXPECT_TRUE(outer->shown());
    ASSERT_TRUE(GuiDriver::pressKey(*outer->first, xpp::KEY_ESC));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return outer->ended.load(); }));
}

TEST_F(ModalFrameTest, FocusFramesShowOnlyWithHiliteGetsBeginningOn) {
    for (const auto& [value, framed] :
         std::vector<std::pair<std::string, bool>>{{"ON", true}, {"on", false}}) {
        // Each value needs a new editor, because the file is read at the start. The reset at the
        // end of the round ends the old one before the file is written again.
        start("[DEFAULTS]\r\nHILITE_GETS=" + value + "\r\n");
        auto run = open();
        ASSERT_TRUE(GuiDriver::focus(*run->second)) << value;
        auto area = run->dialog->drawingArea();
        // One pixel left of the second field, half way up.
        const auto onFrame = [&] { return GuiDriver::pixelAt(*area, {129, 90}) == kRed; };
        if (framed) {
            EXPECT_TRUE(GuiDriver::pumpUntil(onFrame)) << value;
        } else {
            // The dialog's thread has handled the focus change and the GUI has drawn what it asked for.
            ASSERT_TRUE(zytest::RunInOwner(run->second, [] {})) << value;
            GuiDriver::settle();
            EXPECT_FALSE(onFrame()) << value;
        }
        ASSERT_TRUE(GuiDriver::pressKey(*run->second, xpp::KEY_ESC));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return run->ended.load(); }));
        editor.reset();
    }
}

TEST_F(ModalFrameTest, AButtonWhoseActionBreaksEndsOnlyThatActionAndTheDialogGoesOn) {
    start("");
    auto run = open();
    // The second round shows that the button still works after a first break has been caught.
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(GuiDriver::click(*run->breaks)) << round;
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return run->breaksRun.load() == round; })) << round;
        EXPECT_TRUE(run->shown()) << round;
        EXPECT_FALSE(run->ended.load()) << round;
    }
    ASSERT_TRUE(GuiDriver::click(*run->close));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return run->ended.load(); }));
    EXPECT_TRUE(editor->running());
}

}  // namespace
