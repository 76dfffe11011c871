// The relations window and the relation editor under a window manager: framed at their sizes, their upper
// groups inside the drawing area, with a relation listed and an editor filled in; screenshots for review.
#include <gtest/gtest.h>

#include "support/desktop_session.h"
#include "tests/app/tableeditor/tools/relations_fixture.h"
#include "tests/desktop/framed_window.h"

using xpp::test::GuiDriver;
using zytest::HighestControl;

namespace {

class DesktopRelationsTest : public zytest::RelationsTest {
  protected:
    void SetUp() override {
        zytest::DesktopSession::start();
        RelationsTest::SetUp();
    }
};

TEST_F(DesktopRelationsTest, TheRelationsWindowAndTheEditorShowWholeInTheirFrames) {
    startThree();
    auto w = openRelations();
    ASSERT_TRUE(w);
    addRelation(*w, "CUSTNO", 1, 2, false);
    addRelation(*w, "CUSTNO", 2, 1, true);
    GuiDriver::settle();
    auto top = HighestControl(*w);
    ASSERT_TRUE(top);
    zytest::expectShownAsLaidOut(*w, {558, 362}, *top, "desktop_relations_window.png");

    auto e = openEditor(*w, "Edit", "Edit Relation");
    ASSERT_TRUE(e);
    chooseField(*e, 3);
    choose(*e->oTables, 1);
    choose(*e->oTags, 2);
    EXPECT_EQ(e->oExpression->getData(), "CUSTNO+DTOS(ODATE)");
    GuiDriver::settle();
    top = HighestControl(*e);
    ASSERT_TRUE(top);
    zytest::expectShownAsLaidOut(*e, {584, 429}, *top, "desktop_relation_editor.png");
    ASSERT_TRUE(click(*e, "Cancel"));
    ASSERT_TRUE(xpp::test::waitGone(*e));
    ASSERT_TRUE(closeDialog(*w));
}

}  // namespace
