/*
 * Tests dialogs as containers, as top-level windows and as the place where events and keys are
 * sorted out. Positions are given from the lower left, while Qt counts from the top, so many
 * checks convert one into the other. Events wait in a queue until the test's own loop or
 * GuiDriver's pumping hands them to their target, which is why most tests begin with
 * clearAppEvents(): an event left by an earlier test could otherwise end a loop or reach a
 * control. Modal state decides which windows get input, and ending or opening a dialog decides who
 * receives keys already queued.
 */
#include "platform/gui/xbp_dialog.h"

#include <gtest/gtest.h>

#include <utility>

#include <QImage>
#include <QWidget>

#include "platform/gui/desktop.h"
#include "platform/gui/keys.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_static.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"
#include "support/temp_dir.h"

namespace xpp {
namespace {

using test::DialogScope;
using test::GuiDriver;
using test::make;

// Reads the widget's own rectangle in the GUI thread, with y counted from the parent's top edge,
// as an independent check on currentPos() and currentSize().
QRect qtGeometry(XbpWindow& w) {
    return guiCall([&] { return w.widget()->geometry(); });
}

TEST(XbpDialog, ControlsSitAtTheirDistanceAboveTheBottomEdge) {
    clearAppEvents();
    DialogScope d({300, 80}, {100, 100}, "Plain", {}, DLG_BORDER_NONE);
    ASSERT_EQ(d->drawingArea()->currentSize(), (Size{300, 80}));
    auto label = make<XbpStatic>(d.area(), {10, 20}, {50, 10});

    const QRect g = qtGeometry(*label);
    EXPECT_EQ(g.x(), 10);
    EXPECT_EQ(80 - (g.y() + g.height()), 20) << "the control's bottom edge is 20 px above the area's";
    EXPECT_EQ(label->currentPos(), (Point{10, 20}));
    EXPECT_EQ(label->currentSize(), (Size{50, 10}));

    struct Case {
        Point pos;
        Size size;
    };
    // The cases cover a control that fills the area, one inside it, one that touches the top (80 -
    // 69 - 11 = 0) and one partly outside, where y = 80 + 5 - 20 = 65. Negative positions must
    // come back unchanged.
    const Case cases[] = {
        {{0, 0}, {300, 80}}, {{30, 40}, {20, 30}}, {{5, 69}, {10, 11}}, {{-10, -5}, {40, 20}}};
    for (const Case& c : cases) {
        ASSERT_TRUE(label->setSize(c.size));
        ASSERT_TRUE(label->setPos(c.pos));
        EXPECT_EQ(label->currentPos(), c.pos);
        EXPECT_EQ(label->currentSize(), c.size);
        EXPECT_EQ(qtGeometry(*label).y(), 80 - c.pos.y - c.size.height);
    }
}

TEST(XbpDialog, ControlsKeepTheirDistanceToTheBottomWhenTheAreaGrows) {
    clearAppEvents();
    DialogScope d({300, 80}, {100, 100}, "Plain", {}, DLG_BORDER_NONE);
    auto label = make<XbpStatic>(d.area(), {10, 20}, {50, 10});
    // The area grows by 70 px, so Qt's y has to go from 50 to 120 for the label to stay 20 px
    // above the bottom.
    ASSERT_TRUE(d->setSize({300, 150}));
    EXPECT_EQ(d->drawingArea()->currentSize(), (Size{300, 150}));
    EXPECT_EQ(label->currentPos(), (Point{10, 20}));
    EXPECT_EQ(qtGeometry(*label).y(), 150 - 20 - 10);
}

TEST(XbpDialog, SizeIsTheWholeWindowsFrameIncluded) {
    clearAppEvents();
    for (int border : {int(DLG_BORDER_SIZING_MAIN), int(DLG_BORDER_FIXED)}) {
        DialogScope d({300, 200}, {50, 50}, "Framed", {}, border);
        EXPECT_EQ(d->currentSize(), (Size{300, 200}));
        const Size area = d->drawingArea()->currentSize();
        const QRect fg = guiCall([&] { return d->widget()->frameGeometry(); });
        const QRect g = guiCall([&] { return d->widget()->geometry(); });
        // Qt's geometry() leaves the frame out and frameGeometry() includes it, so their
        // difference is what the frame takes from the drawing area. No frame width is written
        // down, since it depends on the window system's style.
        EXPECT_EQ(area.width, 300 - (fg.width() - g.width()));
        EXPECT_EQ(area.height, 200 - (fg.height() - g.height()));
        ASSERT_TRUE(d->setSize({320, 240}));
        EXPECT_EQ(d->currentSize(), (Size{320, 240}));
    }
}

TEST(XbpDialog, TopLevelPositionIsMeasuredFromTheDesktopsLowerLeftCorner) {
    clearAppEvents();
    // The sum for the frame's y below uses this height, so a screen of another size has to stop
    // the test here.
    ASSERT_EQ(appDesktop()->currentSize(), (Size{1024, 768}));
    DialogScope d({300, 80}, {100, 200});
    EXPECT_EQ(d->currentPos(), (Point{100, 200}));
    EXPECT_EQ(d->currentSize(), (Size{300, 80}));
    const QRect fg = guiCall([&] { return d->widget()->frameGeometry(); });
    // The window's top edge is 200 + 80 = 280 px above the bottom of the desktop, which is y = 488
    // in Qt.
    EXPECT_EQ(fg.y(), 768 - 200 - 80);
    ASSERT_TRUE(d->setPos({0, 0}));
    EXPECT_EQ(d->currentPos(), (Point{0, 0}));
    ASSERT_TRUE(d->setSize({200, 100}));
    EXPECT_EQ(d->currentPos(), (Point{0, 0})) << "resizing keeps the lower-left corner";
}

TEST(XbpDialog, ModalLoopEndsOnQuitPostedByAButton) {
    clearAppEvents();
    DialogScope d({300, 120});
    auto ok = make<XbpPushButton>(d.area(), {10, 10}, {80, 24}, [](XbpPushButton& b) {
        b.caption = "Ok";
        // The slot ends nothing itself: it posts the quit event, and the loop below stops when it
        // takes that event from the queue.
        b.activate = [](const Value&, const Value&, XbpPartHandler&) { postAppEvent(EVENT_DIALOG_QUIT); };
    });
    ASSERT_TRUE(d->setModalState(DISP_APPMODAL));
    ASSERT_TRUE(GuiDriver::click(*ok));

    int handled = 0;
    bool quit = false;
    // This is the loop a program would run: take an event, stop on quit, else hand it to its
    // target. The limit of 1000 rounds and the timeout given to appEvent() keep a lost quit event
    // from hanging the test.
    for (int i = 0; i < 1000 && !quit; ++i) {
        Value mp1, mp2;
        EventTargetRef target;
        const int ev = appEvent(mp1, mp2, target, 2000);
        ASSERT_NE(ev, EVENT_NONE) << "the loop starved";
        if (ev == EVENT_DIALOG_QUIT) {
            quit = true;
        } else if (target) {
            // Without this call the click would never reach the button's activate slot, and no
            // quit event would be posted.
            target->handleEvent(ev, mp1, mp2);
            ++handled;
        }
    }
    EXPECT_TRUE(quit);
    EXPECT_GE(handled, 1);
    d->setModalState(DISP_MODELESS);
}

TEST(XbpDialog, ModalDialogBlocksTheThreadsOtherWindows) {
    clearAppEvents();
    DialogScope main({300, 120}, {10, 10}, "Main");
    int pressed = 0;
    auto btn = make<XbpPushButton>(main.area(), {10, 10}, {80, 24}, [&](XbpPushButton& b) {
        b.caption = "Press";
        b.activate = [&](const Value&, const Value&, XbpPartHandler&) { ++pressed; };
    });
    DialogScope modal({200, 100}, {400, 300}, "Modal", main.dlg);
    ASSERT_TRUE(modal->setModalState(DISP_APPMODAL));
    // The results of the click and the close are not checked, as the window is blocked; what
    // counts is that neither has any effect once things settle.
    GuiDriver::click(*btn);
    GuiDriver::closeWindow(*main.dlg);
    GuiDriver::settle();
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(main->status(), XBP_STAT_CREATE) << "the close box of a blocked window does nothing";

    // Waiting for exactly 1 also shows that the click made during the blocking was dropped and not
    // kept for later.
    ASSERT_TRUE(modal->setModalState(DISP_MODELESS));
    GuiDriver::click(*btn);
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return pressed == 1; }));
}

TEST(XbpDialog, CloseBoxRunsTheCloseSlotOrDestroysTheDialog) {
    clearAppEvents();
    {
        DialogScope d;
        int closes = 0;
        d->close = [&](const Value&, const Value&, XbpPartHandler& self) {
            ++closes;
            EXPECT_EQ(&self, d.dlg.get());
        };
        ASSERT_TRUE(GuiDriver::closeWindow(*d.dlg));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return closes == 1; }));
        EXPECT_TRUE(d->isVisible()) << "with a close slot the dialog stays";
    }
    {
        // With no close slot the close box destroys the dialog: its status goes back to
        // XBP_STAT_INIT and its widget is gone, while the object itself can still be asked.
        DialogScope d;
        ASSERT_TRUE(GuiDriver::closeWindow(*d.dlg));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return d->status() == XBP_STAT_INIT; }));
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->widget(), nullptr);
    }
}

TEST(XbpDialog, EscInAnEntryFieldReachesTheDialogsKeyboardSlot) {
    clearAppEvents();
    DialogScope d;
    std::vector<int> fieldKeys, dialogKeys;
    auto sle = make<XbpSle>(d.area(), {10, 10}, {100, 22}, [&](XbpSle& s) {
        // The field's slot sees both keys. Only Esc, which the field has no use for, goes on to
        // the dialog's slot, which turns it into the quit event.
        s.keyboard = [&](const Value& k, const Value&, XbpPartHandler&) {
            fieldKeys.push_back(int(k.num()));
        };
    });
    d->keyboard = [&](const Value& k, const Value&, XbpPartHandler&) {
        dialogKeys.push_back(int(k.num()));
        if (int(k.num()) == KEY_ESC) postAppEvent(EVENT_DIALOG_QUIT);
    };
    ASSERT_TRUE(GuiDriver::typeText(*sle, "x"));
    ASSERT_TRUE(GuiDriver::pressKey(KEY_ESC));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return nextAppEvent() == EVENT_DIALOG_QUIT; }));
    EXPECT_EQ(fieldKeys, (std::vector<int>{'x', KEY_ESC}));
    EXPECT_EQ(dialogKeys, (std::vector<int>{KEY_ESC})) << "a key the field uses stays in the field";
    clearAppEvents();
}

// Keys queued for a dialog's controls when its loop sees it end were typed after what ended it: they go to
// the window the focus goes back to (its heir), else nowhere; never to a window that gets the keyboard much
// later.
TEST(XbpDialog, KeysQueuedForADialogThatEndsGoToItsHeirWindowOnly) {
    struct Case {
        const char* name;
        bool handOn;        // the dialog's loop saw it end and handed its keys on to the heir
        bool keyElsewhere;  // a key is typed into another window before the heir has the keyboard
        const char* heirGets;
    };
    // The first case changes two things against the others: the keys are handed on, and nothing is
    // typed elsewhere. Leaving out the first or adding the second must each be enough to lose the
    // keys.
    const Case cases[] = {
        {"handed on", true, false, "ab"},
        {"destroyed by its owner", false, false, ""},
        {"a key typed into another window first", true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearAppEvents();
        DialogScope heir({300, 120}, {10, 10}, "Heir");
        auto h = make<XbpSle>(heir.area(), {10, 10}, {150, 22});
        DialogScope other({300, 120}, {10, 200}, "Other");
        auto o = make<XbpSle>(other.area(), {10, 10}, {150, 22});
        DialogScope ending({200, 100}, {400, 300}, "Ending");
        auto e = make<XbpSle>(ending.area(), {10, 10}, {150, 22});
        ASSERT_TRUE(GuiDriver::focus(*e));
        // The keys are posted with the field as their target and not pumped, so they are still
        // queued when the dialog ends.
        ASSERT_TRUE(postAppEvent(EVENT_KEYBOARD, 'a', {}, e));
        ASSERT_TRUE(postAppEvent(EVENT_KEYBOARD, 'b', {}, e));
        if (c.handOn) ending->handOnKeys(h);
        // The scope gives up its pointer before the dialog is destroyed, so it no longer refers to
        // the dialog when it ends itself.
        std::exchange(ending.dlg, nullptr)->destroy();
        // This key comes between the handing on and the heir's focus; from then on a and b are out
        // of date and must not turn up in the heir.
        if (c.keyElsewhere) {
            ASSERT_TRUE(GuiDriver::typeText(*o, "z"));
        }
        ASSERT_TRUE(GuiDriver::focus(*h));
        if (*c.heirGets) {
            EXPECT_TRUE(GuiDriver::pumpUntil([&] { return h->getData() == c.heirGets; })) << h->getData();
        } else {
            // For keys that must not arrive there is no state to wait for, so the test lets things
            // settle and handles what is queued before it looks.
            GuiDriver::settle();
            GuiDriver::pumpPending();
            EXPECT_EQ(h->getData(), "");
            // Nor does a window that gets the keyboard later.
            ASSERT_TRUE(GuiDriver::focus(*o));
            GuiDriver::settle();
            GuiDriver::pumpPending();
            EXPECT_EQ(o->getData(), c.keyElsewhere ? "z" : "");
        }
        clearAppEvents();
    }
}

// Keys queued for the windows a modal dialog blocks when it opens were typed after what opened it (Alt+G,
// then at once the number for the Goto dialog), and so are keys the window system types into those windows
// before it moves the keyboard to the dialog: they are the dialog's, and the blocked window takes none. The
// copies of the key handled now, passed up from the field it was typed into, are no keys of their own.
TEST(XbpDialog, KeysTypedIntoTheWindowsAModalDialogBlocksAreTheDialogs) {
    clearAppEvents();
    DialogScope main({300, 120}, {10, 10}, "Main");
    auto field = make<XbpSle>(main.area(), {10, 10}, {150, 22});
    ASSERT_TRUE(GuiDriver::focus(*field));
    // The two Enter events stand for copies on their way up, so they are addressed to the area and
    // the dialog. The letters are addressed to the field itself and count as keys of their own.
    ASSERT_TRUE(postAppEvent(EVENT_KEYBOARD, KEY_ENTER, {}, main.area()));
    ASSERT_TRUE(postAppEvent(EVENT_KEYBOARD, KEY_ENTER, {}, main.dlg));
    ASSERT_TRUE(postAppEvent(EVENT_KEYBOARD, 'a', {}, field));
    ASSERT_TRUE(postAppEvent(EVENT_KEYBOARD, 'b', {}, field));
    DialogScope modal({200, 100}, {400, 300}, "Modal", main.dlg);
    auto modalField = make<XbpSle>(modal.area(), {10, 10}, {150, 22});
    // Going modal is the step that redirects the queued letters, so they have to be in the queue
    // before it.
    ASSERT_TRUE(modal->setModalState(DISP_APPMODAL));
    ASSERT_TRUE(GuiDriver::focus(*modalField));
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return modalField->getData() == "ab"; })) << modalField->getData();

    // This key is typed into the blocked field after the dialog became modal. It must still end up
    // behind the earlier ones, giving abc.
    ASSERT_TRUE(GuiDriver::typeText(*field, "c"));
    ASSERT_TRUE(GuiDriver::focus(*modalField));
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return modalField->getData() == "abc"; }))
        << modalField->getData();
    EXPECT_EQ(field->getData(), "") << "the blocked window takes no key";
    ASSERT_TRUE(modal->setModalState(DISP_MODELESS));
    clearAppEvents();
}

TEST(XbpDialog, FamilyLinksNamesAndClasses) {
    clearAppEvents();
    DialogScope owner;
    DialogScope d({300, 200}, {100, 100}, "Child", owner.dlg);
    auto a = make<XbpStatic>(d.area(), {0, 0}, {10, 10});
    auto b = make<XbpSle>(d.area(), {0, 20}, {10, 10});
    auto c = make<XbpPushButton>(d.area(), {0, 40}, {10, 10});
    // Names can be numbers or strings. childFromName() is asked on the dialog although the
    // controls are children of its drawing area, so the search has to go below the first level.
    b->setName(123456789);
    c->setName("ok");

    // Owner and parent differ: the owner is the dialog passed in, while the parent of a top-level
    // window is the desktop.
    EXPECT_EQ(d->setOwner(), owner.dlg);
    EXPECT_EQ(d->setParent(), appDesktop());
    EXPECT_EQ(b->setParent(), d->drawingArea());
    EXPECT_EQ(b->setParent()->setParent(), d.dlg) << "the window is the parent of the drawing area";
    const auto kids = d->drawingArea()->childList();
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(kids[0], a);
    EXPECT_EQ(kids[1], b);
    EXPECT_EQ(kids[2], c);
    EXPECT_EQ(d->childFromName(123456789), b);
    EXPECT_EQ(d->childFromName("ok"), c);
    EXPECT_EQ(d->childFromName(7), nullptr);

    struct Case {
        std::shared_ptr<XbpWindow> obj;
        const char* name;
        bool derived;
    };
    // The second entry is in lower case on purpose: class names are compared without regard to
    // case. The false entries name sibling classes, not base classes.
    const Case cases[] = {{b, "XbpSle", true},         {b, "xbpwindow", true},
                          {b, "XbpPartHandler", true}, {b, "XbpStatic", false},
                          {d.dlg, "XbpDialog", true},  {d->drawingArea(), "XbpIWindow", true},
                          {c, "XbpPushButton", true},  {a, "XbpPushButton", false}};
    for (const Case& k : cases)
        EXPECT_EQ(k.obj->isDerivedFrom(k.name), k.derived) << k.obj->className() << " " << k.name;
    EXPECT_EQ(b->className(), "XbpSle");

    // Destroying a control takes it off its parent's list at once. The pointer b keeps the object
    // alive, so its status can still be read.
    b->destroy();
    EXPECT_EQ(d->drawingArea()->childList().size(), 2u);
    EXPECT_EQ(b->status(), XBP_STAT_INIT);
}

TEST(XbpDialog, TabMovesTheFocusInCreationOrderSkippingControlsWithoutTabStop) {
    clearAppEvents();
    DialogScope d;
    auto first = make<XbpSle>(d.area(), {10, 150}, {100, 22});
    auto skipped = make<XbpSle>(d.area(), {10, 120}, {100, 22}, [](XbpSle& s) { s.tabStop = false; });
    auto second =
        make<XbpPushButton>(d.area(), {10, 90}, {100, 22}, [](XbpPushButton& b) { b.caption = "B"; });
    auto third = make<XbpSle>(d.area(), {10, 60}, {100, 22});
    auto hidden = make<XbpSle>(d.area(), {10, 30}, {100, 22}, [](XbpSle& s) { s.visible = false; });

    ASSERT_TRUE(GuiDriver::focus(*first));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return first->hasInputFocus(); }));
    struct Step {
        int key;
        std::shared_ptr<XbpWindow> expect;
    };
    // Each step starts where the last one ended. Tab goes round from third to first and Shift+Tab
    // from first to third, passing over both the control without a tab stop and the hidden one.
    const Step steps[] = {{KEY_TAB, second},   {KEY_TAB, third},     {KEY_TAB, first},
                          {KEY_SH_TAB, third}, {KEY_SH_TAB, second}, {KEY_SH_TAB, first}};
    for (const Step& s : steps) {
        ASSERT_TRUE(GuiDriver::pressKey(s.key));
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return s.expect->hasInputFocus(); })) << s.key;
    }
    EXPECT_FALSE(skipped->hasInputFocus());
    EXPECT_FALSE(hidden->hasInputFocus());
}

TEST(XbpDialog, ScreenshotShowsWhatTheUserSees) {
    clearAppEvents();
    const zytest::TempDir dir;
    DialogScope d({200, 100}, {100, 100}, "Plain", {}, DLG_BORDER_NONE);
    make<XbpStatic>(d.area(), {10, 20}, {30, 10}, [](XbpStatic& s) {
        s.type = STATIC_TYPE_BGNDRECT;
        s.presParams = {{PP_BGCLR, CLR_RED}};
    });
    const std::string file = dir.file("dialog.png");
    ASSERT_TRUE(GuiDriver::screenshot(*d.dlg, file));
    QImage img(QString::fromStdString(file));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), 200);
    EXPECT_EQ(img.height(), 100);
    // The box covers 20 to 30 px above the bottom, which is rows 70 to 79 of the 100 in the
    // picture. Row 75 lies inside it; row 65, checked next, lies above it and must not be red.
    EXPECT_EQ(QColor(img.pixel(20, 100 - 25)), QColor(Qt::red))
        << "the red box is 20..30 px above the bottom";
    EXPECT_NE(QColor(img.pixel(20, 100 - 35)), QColor(Qt::red));
}

}  // namespace
}  // namespace xpp
