// The splash animation engine step by step, and the splash screen run to its end.
#include "app/shell/splash.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/gui/desktop.h"
#include "platform/gui/xbp_iwindow.h"
#include "platform/gui/xbp_static.h"
#include "platform/sys/events.h"
#include "platform/sys/thread_id.h"
#include "support/gui_driver.h"

namespace zy {
namespace {

using xpp::test::GuiDriver;

// The engine with its lines counted.
class CountingSplash : public Splash_Layout {
  public:
    using Splash_Layout::Splash_Layout;
    // Runs on for the life of the object and is nowhere reset, so a test can tell that a later
    // wipe drew nothing by finding the count unchanged.
    int lines = 0;

  protected:
    // Counts the call, then lets the base class draw, so the picture is the engine's own and the
    // count is one per line.
    void DrawLine(const xpp::PresSpaceRef& ps, std::optional<xpp::Point> start, xpp::Point end) override {
        ++lines;
        Splash_Layout::DrawLine(ps, start, end);
    }
};

// A shown 300 by 465 window at (50, 50) with picture 1000 in its drawing area. The tests call
// NextStep() themselves, so no timing is involved. A wipe that runs sets the picture to nil, which
// makes 1000 the sign that none has run.
struct Engine {
    std::shared_ptr<CountingSplash> w;
    explicit Engine(xpp::Size size = {300, 465}) {
        w = std::make_shared<CountingSplash>(xpp::XbpPartRef{}, xpp::XbpPartRef{}, xpp::Point{50, 50}, size);
        w->create();
        w->drawingArea()->bitmap = 1000;
        w->drawingArea()->configure();
        w->show();
    }
    // Also runs after the MaxSteps test, where the engine has already destroyed the window, so
    // destroy() is then called a second time.
    ~Engine() { w->destroy(); }
    // A created label at `pos`, travelling to `end` in `speed` moves from step `start`.
    SplashObject& Label(xpp::Point pos, xpp::Point end, int start = 1, int speed = 20,
                        std::optional<int> stop = std::nullopt) {
        // Made invisible, so that a label seen as visible later was shown by the engine and not by
        // this helper.
        auto label = std::make_shared<xpp::XbpStatic>(w->drawingArea(), xpp::XbpPartRef{}, pos,
                                                      xpp::Size{40, 20}, xpp::PresParams{}, false);
        label->caption = "label";
        label->create();
        // Start and end size are both 40 by 20, so a label made here changes its place alone.
        w->AddObject({label, pos, {40, 20}, end, {40, 20}, start, speed, stop});
        return w->aObjects.back();
    }
};

// The window is not created here: the test reads what the constructor put in the fields.
TEST(SplashEngine, MadeWithoutPlaceOrSizeItCoversTheDesktopUntitledWithoutTitleBarOrBorder) {
    const auto w = std::make_shared<Splash_Layout>();
    EXPECT_EQ(w->setParent(), xpp::appDesktop());
    EXPECT_EQ(w->pos, (xpp::Point{0, 0}));
    EXPECT_EQ(w->size, xpp::desktopSize());
    EXPECT_EQ(w->title, "");
    EXPECT_FALSE(w->titleBar);
    EXPECT_EQ(w->border, xpp::DLG_BORDER_NONE);
    EXPECT_FALSE(w->visible);
}

// Each move is the distance left divided by the moves left, cut to a whole number: 265 / 20 gives
// 13, and so on until 70 pixels are left for 5 moves, which gives 14. So 15 * 13 + 5 * 14 = 265,
// and the label lands exactly on its end without a last jump.
TEST(SplashEngine, ALabel265PixelsAboveItsEndMovesBy13FifteenTimesThen14FiveTimesThenStays) {
    Engine e;
    e.Label({10, 465}, {10, 200});
    e.w->NextStep();
    EXPECT_EQ(e.w->aObjects[0].oXbp->currentPos().y, 465) << "counter 0: start step 1 not reached";
    EXPECT_FALSE(e.w->aObjects[0].oXbp->isVisible());
    std::vector<int> moves;
    int y = 465;
    // Twenty moves and five calls more, to see that a label at its end stays there.
    for (int i = 0; i < 25; ++i) {
        e.w->NextStep();
        const int now = e.w->aObjects[0].oXbp->currentPos().y;
        moves.push_back(now - y);
        y = now;
    }
    std::vector<int> expected(15, -13);
    expected.insert(expected.end(), 5, -14);
    expected.insert(expected.end(), 5, 0);
    EXPECT_EQ(moves, expected);
    EXPECT_EQ(y, 200);
    EXPECT_EQ(e.w->aObjects[0].nSpeed, 0);
    EXPECT_TRUE(e.w->aObjects[0].oXbp->isVisible());
    EXPECT_EQ(e.w->aObjects[0].oXbp->currentSize(), (xpp::Size{40, 20})) << "at its end size: never resized";
}

// The label may start at step 0 and stops at step 3, both within the five gated calls, so a gate
// that leaked would show as a move, a shown label or a destroyed one.
TEST(SplashEngine, AClosedGateHoldsEveryLabelWhileTheCounterAndTheWipesGoOn) {
    Engine e;
    e.Label({10, 465}, {10, 200}, 0, 20, 3);
    e.w->AddWipe("WIPEUP", 2, 1, xpp::Value(0));
    int calls = 0;
    e.w->CheckStep = [&calls](Splash_Layout&) {
        ++calls;
        return false;
    };
    // These calls work on counters 0 to 4, which takes in the wipe at step 2.
    for (int i = 0; i < 5; ++i) e.w->NextStep();
    EXPECT_EQ(e.w->CurrentStep, 5);
    EXPECT_EQ(calls, 5);
    const SplashObject& o = e.w->aObjects[0];
    EXPECT_EQ(o.oXbp->currentPos().y, 465);
    EXPECT_FALSE(o.oXbp->isVisible());
    EXPECT_EQ(o.nStop, 3) << "not stopped either";
    EXPECT_EQ(o.oXbp->status(), xpp::XBP_STAT_CREATE);
    EXPECT_EQ(e.w->lines, 465) << "the wipe ran in its step";
    EXPECT_TRUE(e.w->drawingArea()->bitmap.isNil());
    EXPECT_EQ(e.w->CurrentBG, 1);

    // With no function set the gate counts as open. The counter is 5 by now, past the stop step 3,
    // and the label still stops: the stop step needs to be reached or passed, not met exactly.
    e.w->CheckStep = nullptr;
    e.w->NextStep();
    EXPECT_EQ(o.nStop, SplashObject::kFinished) << "moved once more, then destroyed in its stop step";
    EXPECT_EQ(o.oXbp->status(), xpp::XBP_STAT_INIT);
}

// The calls work on counters 0 to 99 first. The counter has to stand at 100 when a call begins for
// the window to go, hence the 101st.
TEST(SplashEngine, MaxSteps100DestroysTheWindowInThe101stCall) {
    Engine e;
    e.w->MaxSteps = 100;
    for (int i = 0; i < 100; ++i) e.w->NextStep();
    EXPECT_EQ(e.w->status(), xpp::XBP_STAT_CREATE);
    e.w->NextStep();
    EXPECT_NE(e.w->status(), xpp::XBP_STAT_CREATE);
}

// Expected counts follow the 300 by 465 window: one line per column for a sideways wipe, one per
// row for a vertical one, and 233 outlines of four lines, 932 in all, for WIPEALL. A longer name
// with a known beginning runs; lower case or the bare "WIPE" draws nothing.
TEST(SplashEngine, WipesRunByTheirKindNamesPrefixAndCaseSensitive) {
    struct Case {
        const char* type;
        int lines;
    } cases[] = {
        {"WIPEALLx", 233 * 4},  // 465 high: h / 2 + 1 = 233.5 passes bound, four lines an outline
        {"WIPEALL", 233 * 4},  {"wipeall", 0},    {"WIPERIGHT", 300},
        {"WIPELEFT", 300},     {"WIPEDOWN", 465}, {"WIPE", 0},
    };
    for (const Case& c : cases) {
        Engine e;
        e.w->AddWipe(c.type, 1, 4, xpp::Value(0));
        // Out of reach: the calls below end with counter 99, so the text given in place of a
        // number plays no part.
        e.w->AddWipe(c.type, 129, 4, xpp::Value("not a number"));
        e.w->NextStep();
        EXPECT_EQ(e.w->lines, 0) << c.type << ": not in the first call";
        e.w->NextStep();
        EXPECT_EQ(e.w->lines, c.lines) << c.type;
        for (int i = 0; i < 98; ++i) e.w->NextStep();
        EXPECT_EQ(e.w->lines, c.lines) << c.type << ": the wipe at step 129 never ran";
        // Kinds that draw nothing must leave the picture 1000 alone as well.
        EXPECT_EQ(e.w->drawingArea()->bitmap.isNil(), c.lines > 0) << c.type;
    }
}

// Watches the splash screen from inside its run: handed to it as an event in every pause, it posts itself
// again each time.
class Watcher : public xpp::EventTarget {
  public:
    std::string className() const override { return "Watcher"; }
    int ownerThread() const override { return owner; }
    // Runs between two steps of DoSplash(), in the same thread, so the labels stand still while
    // they are read. Several polls fall on one step and write the same entry again.
    void handleEvent(int, const xpp::Value&, const xpp::Value&) override {
        if (splash || Find()) {
            const auto& s = splash;
            if (s->status() == xpp::XBP_STAT_CREATE) {
                std::vector<xpp::Point> at;
                for (const auto& o : s->aObjects) at.push_back(o.oXbp->currentPos());
                steps[s->CurrentStep] = at;
                const xpp::Value& b = s->drawingArea()->bitmap;
                bitmaps[s->CurrentStep] = b.isNumber() ? int(b.num()) : 0;
                // Step 45 shows labels under way. A shot that fails is tried again in the
                // remaining polls of that step.
                if (s->CurrentStep == 45 && !shot)
                    shot = GuiDriver::screenshot(*s, xpp::test::GuiDriver::screenshotPath("splash.png"));
            }
        }
        ++handled;
        // Without this the watcher would be called once and see a single step.
        xpp::postAppEvent(xpp::EVENT_USER, {}, {},
                          std::static_pointer_cast<xpp::EventTarget>(shared_from_this()));
    }
    // Looks for the splash among the desktop's children, since DoSplash() hands out no reference
    // to it. The shared pointer kept here lets the test read the labels after the window is
    // destroyed.
    bool Find() {
        for (const auto& c : xpp::appDesktop()->childList())
            if (auto s = std::dynamic_pointer_cast<Splash>(c)) {
                splash = s;
                return true;
            }
        return false;
    }
    // Taken when the watcher is made, so it must be made in the thread that calls DoSplash().
    int owner = xpp::threadId();
    std::shared_ptr<Splash> splash;                // kept after the run, to look at
    std::map<int, std::vector<xpp::Point>> steps;  // label positions after each step, by the counter
    std::map<int, int> bitmaps;                    // the drawing area's picture (0: none)
    int handled = 0;
    bool shot = false;
};

TEST(SplashScreen, DoSplashSlidesTheSixLabelsIntoPlaceAndEndsWithTheWindowDestroyed) {
    auto watcher = std::make_shared<Watcher>();
    xpp::clearAppEvents();
    ASSERT_TRUE(xpp::postAppEvent(xpp::EVENT_USER, {}, {}, watcher));
    DoSplash();
    // The watcher's last post to itself is still waiting; it must not reach a later test.
    xpp::clearAppEvents();

    auto s = watcher->splash;
    ASSERT_TRUE(s);
    EXPECT_NE(s->status(), xpp::XBP_STAT_CREATE);
    EXPECT_EQ(s->CurrentStep, 100);
    // Five polls after each of the 100 steps; a poll may also take an event of the windows themselves.
    EXPECT_LE(watcher->handled, 500);
    EXPECT_GE(watcher->handled, 400);
    // Asserted before the lookups below, because operator[] on a map adds an empty entry for a
    // missing step, and indexing a label in that would be out of bounds.
    ASSERT_EQ(watcher->steps.size(), 100u);
    const std::vector<xpp::Point> starts{{250, 465}, {275, 0}, {0, 240}, {420, 465}, {0, 190}, {675, 170}};
    const std::vector<xpp::Point> ends{{250, 200}, {275, 160}, {265, 240},
                                       {420, 210}, {445, 190}, {455, 170}};
    EXPECT_EQ(watcher->steps[1], starts) << "the first step moves nothing";
    EXPECT_NE(watcher->steps[64], ends);
    // Step 64 still differs from the ends, so the last move falls exactly on step 65; the
    // remaining 35 steps show the finished picture.
    for (int step = 65; step <= 100; ++step) EXPECT_EQ(watcher->steps[step], ends) << step;
    // Label 3 travels 265 pixels in 30 moves: 8 five times, then 9.
    EXPECT_EQ(watcher->steps[26][2].x, 8);
    // Five moves of 8 from step 26 to step 30 make 40. The sixth has 225 pixels left for 25 moves,
    // which gives 9.
    EXPECT_EQ(watcher->steps[30][2].x, 40);
    EXPECT_EQ(watcher->steps[31][2].x, 49);
    for (const auto& [step, bitmap] : watcher->bitmaps) EXPECT_EQ(bitmap, 1000) << step;
    for (const auto& o : s->aObjects) EXPECT_NE(o.nStop, SplashObject::kFinished);
    EXPECT_TRUE(watcher->shot);
}

}  // namespace
}  // namespace zy
