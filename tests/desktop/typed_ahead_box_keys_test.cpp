// Keys typed ahead through the X server as a user does, at no delay, under the window manager, over a message
// box that a key opens and a key answers: the keys typed after the one that opens it are the box's (also when
// the window system pressed a button with them), and the keys typed after the one that answers it go to the
// control the program gives the keys to then.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>

#include "app/project/catalogue/project_wnd.h"
#include "platform/gui/xbp_sle.h"
#include "support/desktop_session.h"
#include "support/dir_listing.h"
#include "support/gui_key_arrivals.h"
#include "support/gui_kit.h"
#include "tests/app/project/workspace/scan_fixture.h"
#include "tests/desktop/dialog_keys.h"

using xpp::test::GuiDriver;
using zytest::DesktopSession;
using zytest::kReturnKey;

namespace {

constexpr const char* kNoName = "ERROR- Must have a Project name";

class DesktopTypedAheadBoxKeys : public zy::scantest::ScanTest {
  protected:
    void SetUp() override {
        DesktopSession::start();
        ScanTest::SetUp();
    }
    // The new-project window, opened from the project menu, shown with the keyboard and its Save button
    // given the keys.
    std::shared_ptr<zy::Project_Wnd> openNewProject() {
        auto w = std::dynamic_pointer_cast<zy::Project_Wnd>(
            xpp::test::openByMenu(Main(), "P~roject/~New Project", "Add New Project"));
        EXPECT_TRUE(w && zytest::ready(*w) && zytest::keysTo(*w->SaveButton));
        return w;
    }
    // Runs `typing` in another thread while this one, the window's, handles what it types: from the Return
    // that presses Save on, this thread waits in the box. Then waits for the box to have gone and the name to
    // be typed; a box still open after the bound is answered, so that the test goes on. Answers what went
    // wrong ("" when nothing did).
    static std::string typedOverTheBox(const zy::Project_Wnd& w, std::function<std::string()> typing) {
        auto typist = std::async(std::launch::async, [&w, typing = std::move(typing)] {
            std::string wrong = typing();
            GuiDriver::holdUntil(
                [&] { return !GuiDriver::messageBoxOpen() && xpp::alltrim(w.Name->editBuffer()) == "ab"; });
            while (GuiDriver::messageBoxOpen()) {
                wrong += (wrong.empty() ? "" : "; ") + std::string("a box was left open");
                GuiDriver::answerOpenMessageBox("OK");
                GuiDriver::holdUntil([] { return !GuiDriver::messageBoxOpen(); }, 2000);
            }
            return wrong;
        });
        EXPECT_TRUE(GuiDriver::pumpUntil(
            [&] { return typist.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return typist.get();
    }
    // Return on Save (this thread presses it and waits in the box): true once the box is open.
    static bool saveOpensTheBox() {
        DesktopSession::start().typeInTurnAsUser({kReturnKey});
        return GuiDriver::holdUntil([] { return GuiDriver::messageBoxOpen(); });
    }
    // After Save pressed with no name, the box answered and "ab" typed: the box was shown once and has
    // gone, the name field holds what was typed and has the keys, the window is open and nothing is stored.
    void expectNameTyped(const zy::Project_Wnd& w, const std::map<std::string, std::string>& before) {
        const auto typed = [&] {
            return !GuiDriver::messageBoxOpen() && xpp::alltrim(w.Name->editBuffer()) == "ab";
        };
        EXPECT_TRUE(GuiDriver::pumpUntil(typed))
            << "box open: " << GuiDriver::messageBoxOpen() << ", name \"" << w.Name->editBuffer() << "\"";
        GuiDriver::settle();
        EXPECT_TRUE(typed()) << "name \"" << w.Name->editBuffer() << "\"";
        EXPECT_TRUE(GuiDriver::hasKeys(*w.Name)) << "the keys are in " << GuiDriver::whereKeysAre();
        const auto boxes = GuiDriver::messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes.front().text, kNoName);
        EXPECT_EQ(w.status(), xpp::XBP_STAT_CREATE) << "the window is open";
        EXPECT_EQ(zytest::FolderBytes(catalogue), before) << "nothing is stored";
    }
};

// Return on Save with no name opens the box; Return and a name typed at once then: the Return answers the
// box, and the name lands in the name field the program gives the keys to after it, however soon the window
// manager gives the project window the keyboard back.
TEST_F(DesktopTypedAheadBoxKeys, ANameTypedRightAfterTheReturnThatAnswersTheBoxLandsInTheNameField) {
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        GuiDriver::clearMessageBoxes();
        const auto w = openNewProject();
        ASSERT_TRUE(w);
        xpp::test::Closing closing{w};
        const auto before = zytest::FolderBytes(catalogue);
        EXPECT_EQ(typedOverTheBox(*w,
                                  [] {
                                      if (!saveOpensTheBox()) return std::string("no box");
                                      DesktopSession::start().typeInTurnAsUser({kReturnKey, 'a', 'b'});
                                      return std::string();
                                  }),
                  "");
        expectNameTyped(*w, before);
    }
}

// The same keys with the window manager held up while the box opens, as on a busy machine: the keys typed
// after the first Return reach the project window, which still has the keyboard though the box blocks it.
// They are the box's: the second Return answers it, and the name lands in the name field.
TEST_F(DesktopTypedAheadBoxKeys, KeysTypedIntoTheWindowABoxBlocksBeforeItHasTheKeyboardAreTheBoxs) {
    const auto w = openNewProject();
    ASSERT_TRUE(w);
    xpp::test::Closing closing{w};
    const auto before = zytest::FolderBytes(catalogue);
    const DesktopSession& session = DesktopSession::start();
    const std::uint32_t window = zytest::xWindow(*w);
    const auto wrong = typedOverTheBox(*w, [&session, window] {
        // The window manager goes on once the keys have arrived (also when a step fails).
        const zytest::ManagerPaused paused;
        if (!saveOpensTheBox()) return std::string("no box");
        if (session.inputFocus() != window) return std::string("the project window lost the keyboard");
        const xpp::test::KeyArrivals arrivals;
        session.typeInTurnAsUser({kReturnKey, 'a', 'b'});
        if (!GuiDriver::holdUntil([&] { return arrivals.count() == 3; }))
            return "keys arrived: " + std::to_string(arrivals.count());
        return std::string();
    });
    EXPECT_EQ(wrong, "");
    expectNameTyped(*w, before);
}

// Return typed twice on Save and a name typed at once, all before the window's thread has handled the first
// press: Save is pressed once, the second Return answers the box that press opens, and the name lands in the
// name field. (The second Return pressed Save again behind the box before: a second box, or the name typed
// after it saved as a project.)
TEST_F(DesktopTypedAheadBoxKeys, ReturnTypedTwiceOnSaveBeforeItIsHandledPressesItOnceAndAnswersItsBox) {
    GuiDriver::clearMessageBoxes();
    const auto w = openNewProject();
    ASSERT_TRUE(w);
    xpp::test::Closing closing{w};
    const auto before = zytest::FolderBytes(catalogue);
    {
        // This thread, the window's, takes no event until every key has reached the program.
        const xpp::test::KeyArrivals arrivals;
        DesktopSession::start().typeInTurnAsUser({kReturnKey, kReturnKey, 'a', 'b'});
        ASSERT_TRUE(GuiDriver::holdUntil([&] { return arrivals.count() == 4; })) << arrivals.count();
    }
    EXPECT_EQ(typedOverTheBox(*w, [] { return std::string(); }), "");
    expectNameTyped(*w, before);
}

}  // namespace
