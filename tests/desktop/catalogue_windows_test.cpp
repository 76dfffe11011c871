// The catalogue's windows under a window manager, as a user sees them; screenshots of each for review.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/project/catalogue/form_wnd.h"
#include "app/project/catalogue/include_wnd.h"
#include "framed_window.h"
#include "support/desktop_session.h"
#include "support/gui_kit.h"

namespace {

template <class Prompt>
void ExpectPromptShownWhole(const std::string& png) {
    auto w = std::make_shared<Prompt>();
    w->create();
    xpp::test::Closing closing{w};
    xpp::test::GuiDriver::settle();
    zytest::expectShownAsLaidOut(*w, {331, 138}, *w->FileName, png);
}

TEST(DesktopCatalogue, TheNamePromptsShowTheirLabelFieldAndSaveWhole) {
    zytest::DesktopSession::start();
    ExpectPromptShownWhole<zy::Include_WND>("desktop_include_prompt.png");
    ExpectPromptShownWhole<zy::Form_WND>("desktop_form_prompt.png");
}

}  // namespace
