/*
 * Writes a small HTML help file, shows it in the viewer and ties a help label to a button. The
 * label links the two sides: attach() gives the button its tooltip and help link, and showHelp()
 * needs the help object set on the label.
 */
#include "platform/gui/xbp_help.h"

#include <gtest/gtest.h>

#include <fstream>

#include <QWidget>

#include "platform/gui/gui_thread.h"
#include "platform/gui/xbp_push_button.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"
#include "support/temp_dir.h"

namespace xpp::test {
namespace {

TEST(XbpHelpTest, HelpFileInOurViewerAndLabelsWithTooltips) {
    zytest::TempDir dir;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the viewer reads it.
    std::ofstream(dir.file("help.html")) << "<html><body><h1>Contents</h1><p>Open a table.</p>"
                                            "<a name=\"browse\"></a><h2>Browsing</h2></body></html>";
    auto help = std::make_shared<XbpHelp>(dir.file("help.html"), "Program Help");
    ASSERT_TRUE(help->create());
    EXPECT_FALSE(help->isShown());
    ASSERT_TRUE(help->showHelpContents());
    EXPECT_TRUE(help->isShown());
    EXPECT_NE(help->shownText().find("Open a table."), std::string::npos);

    DialogScope dlg({200, 100});
    auto button =
        make<XbpPushButton>(dlg.area(), {10, 10}, {80, 24}, [](XbpPushButton& b) { b.caption = "Go"; });
    // The label's ID is the name of the anchor in the file above.
    auto label = std::make_shared<XbpHelpLabel>(Value("browse"), "Browse the table");
    label->helpObject = help;
    ASSERT_TRUE(label->attach(button));
    ASSERT_TRUE(button->helpLink.isObject());
    EXPECT_EQ(button->helpLink.obj(), label);
    EXPECT_EQ(label->getID().str(), "browse");
    const std::string tip = guiCall([&] { return button->widget()->toolTip().toStdString(); });
    EXPECT_EQ(tip, "Browse the table");
    EXPECT_TRUE(label->showHelp());

    auto missing = std::make_shared<XbpHelp>(dir.file("nothere.hlp"), "Missing");
    // A missing file is no failure: the call succeeds, even without create(), and the viewer shows
    // a message in place of the contents.
    ASSERT_TRUE(missing->showHelpContents());
    EXPECT_NE(missing->shownText().find("was not found"), std::string::npos);
    missing->destroy();
    EXPECT_FALSE(missing->isShown());
    help->destroy();
}

}  // namespace
}  // namespace xpp::test
