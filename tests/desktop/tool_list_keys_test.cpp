// The drop-down lists of the editor's data tools typed through the X server as a user does, at no delay,
// under the window manager: Esc on an open list closes the list alone, whether or not the dialog itself ends
// on Esc, and what was typed or chosen in the dialog stays.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/tableeditor/tools/relation_editor.h"
#include "app/tableeditor/tools/relations_window.h"
#include "platform/gui/xbp_check_box.h"
#include "support/desktop_session.h"
#include "tests/app/tableeditor/tools/relations_fixture.h"
#include "tests/desktop/dialog_keys.h"

using xpp::test::GuiDriver;
using zytest::DesktopSession;
using zytest::escOnOpenList;
using zytest::keysTo;
using zytest::ready;

namespace {

using Dialog = std::shared_ptr<xpp::XbpDialog>;

class DesktopToolListKeysTest : public zytest::RelationsTest {
  protected:
    void SetUp() override {
        DesktopSession::start();
        RelationsTest::SetUp();
    }
    template <class T>
    static std::shared_ptr<T> named(const xpp::XbpDialog& d, const std::string& name) {
        return xpp::test::controlNamed<T>(d.drawingArea(), name);
    }
    // Picks the Utilities item and waits for the dialog titled `title`, shown with the keyboard.
    Dialog pick(const std::string& item, const std::string& title) {
        Dialog d;
        // The editor's loop enables "~Utilities" once a table window has the focus.
        EXPECT_TRUE(
            GuiDriver::pumpUntil([&] { return GuiDriver::pickMenu(*editor->main, "~Utilities/" + item); }));
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return (d = GuiDriver::dialogTitled(title)) != nullptr; }));
        EXPECT_TRUE(d && ready(*d));
        return d;
    }
};

TEST_F(DesktopToolListKeysTest, EscOnAnOpenListOfADataToolClosesOnlyTheList) {
    startThree();
    ASSERT_TRUE(GuiDriver::focus(*browse));
    const std::string source = makeNames("SOURCE.DBF", {"A", "B"});
    std::shared_ptr<zy::tools::RelationsWindow> relations;
    struct Case {
        const char* title;
        std::function<Dialog()> open;
        const char* list;
        // Something typed or chosen in the dialog before the list opens; then whether it is still there.
        std::function<void(const Dialog&)> type;
        std::function<bool(const Dialog&)> kept;
        bool escEnds;         // whether Esc on the closed list ends the dialog
        const char* closeBy;  // the button that ends it otherwise
    };
    const auto noInput = [](const Dialog&) {};
    const auto nothingToKeep = [](const Dialog&) { return true; };
    const Case cases[] = {
        {"Export Data",
         [&] {
             GuiDriver::answerNextMessageBox("Yes");  // "Copy records to a new file?"
             return pick("Export", "Export Data");
         },
         "DBE",
         [&](const Dialog& d) {
             auto all = named<xpp::XbpCheckBox>(*d, "Export ALL");
             ASSERT_TRUE(all && keysTo(*all));
             DesktopSession::start().typeInTurnAsUser({' '});
             ASSERT_TRUE(GuiDriver::pumpUntil([&] { return all->checked(); }));
         },
         [&](const Dialog& d) {
             auto all = named<xpp::XbpCheckBox>(*d, "Export ALL");
             return all && all->checked();
         },
         false, "Close"},
        {"the import's engine dialog",
         [&] {
             GuiDriver::answerNextMessageBox("Yes");  // "Append records to this table?"
             GuiDriver::answerNextFileDialog({source});
             return pick("Import", source);
         },
         "Engine", noInput, nothingToKeep, false, "Cancel"},
        {"Table Index Options",
         [&] {
             Dialog d = openManager();
             EXPECT_TRUE(d && ready(*d));
             return d;
         },
         "Index File", noInput, nothingToKeep, true, "Exit"},
        {"Add Relation",
         [&] {
             relations = openRelations();
             if (!relations) return Dialog();
             Dialog d = openEditor(*relations, "Add", "Add Relation");
             EXPECT_TRUE(d && ready(*d));
             return d;
         },
         "Table",
         [&](const Dialog& d) {
             auto e = std::dynamic_pointer_cast<zy::tools::RelationEditor>(d);
             ASSERT_TRUE(e);
             typeLink(*e, "CUSTNO");
         },
         [](const Dialog& d) {
             auto e = std::dynamic_pointer_cast<zy::tools::RelationEditor>(d);
             return e && e->oExpression->editBuffer() == "CUSTNO";
         },
         false, "Cancel"},
        {"Edit Relation",
         [&] {
             relations = openRelations();
             if (!relations) return Dialog();
             addRelation(*relations, "CUSTNO", 1, 1, false);
             EXPECT_TRUE(GuiDriver::markListItems(*relations->oRelations, {1}));
             Dialog d = openEditor(*relations, "Edit", "Edit Relation");
             EXPECT_TRUE(d && ready(*d));
             return d;
         },
         // The tag list is empty until a table is chosen.
         "Tag",
         [&](const Dialog& d) {
             auto e = std::dynamic_pointer_cast<zy::tools::RelationEditor>(d);
             ASSERT_TRUE(e);
             choose(*e->oTables, 1);
             ASSERT_TRUE(GuiDriver::pumpUntil([&] { return e->oTags->numItems() > 0; }));
         },
         [](const Dialog& d) {
             auto e = std::dynamic_pointer_cast<zy::tools::RelationEditor>(d);
             return e && e->oExpression->editBuffer() == "CUSTNO";
         },
         false, "Cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        GuiDriver::clearMessageBoxes();
        const Dialog d = c.open();
        ASSERT_TRUE(d);
        const std::size_t asked = GuiDriver::messageBoxes().size();
        xpp::test::Closing closing{d};
        ASSERT_NO_FATAL_FAILURE(c.type(d));
        auto list = named<xpp::XbpComboBox>(*d, c.list);
        ASSERT_TRUE(list);
        ASSERT_NO_FATAL_FAILURE(escOnOpenList(*d, *list));
        EXPECT_TRUE(c.kept(d)) << "what was typed there is kept";

        // Esc on the closed list does what it does in that dialog.
        ASSERT_TRUE(keysTo(*list));
        DesktopSession::start().typeInTurnAsUser({zytest::kEscKey});
        if (c.escEnds) {
            ASSERT_TRUE(xpp::test::waitGone(*d)) << "Esc on the closed list ends the dialog";
        } else {
            GuiDriver::settle();
            ASSERT_TRUE(inEditor([] {}));
            EXPECT_EQ(d->status(), xpp::XBP_STAT_CREATE) << "Esc does not end this dialog";
            ASSERT_TRUE(click(*d, c.closeBy));
            ASSERT_TRUE(xpp::test::waitGone(*d));
        }
        ASSERT_TRUE(inEditor([] {}));
        if (relations) {
            ASSERT_TRUE(closeDialog(*relations));
            relations.reset();
        }
        EXPECT_EQ(GuiDriver::messageBoxes().size(), asked) << GuiDriver::messageBoxes().back().text;
    }
}

}  // namespace
