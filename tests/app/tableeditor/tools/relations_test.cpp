// "Add/Edit Relations" and the relation editor in a running editor: opened by Alt+E and the Utilities menu,
// relations added, changed and deleted through the windows, and the children following the parent's browse.
#include <filesystem>

#include <QApplication>
#include <QWidget>

#include "app/common/error_sys.h"
#include "platform/gui/gui_internal.h"
#include "platform/gui/gui_thread.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "tests/app/tableeditor/tools/relations_fixture.h"

using xpp::test::GuiDriver;
using xpp::test::listItems;

namespace {

using zytest::RelationsTest;

const std::string kTitle = "Add/Edit Relations";

// Both ways in, Alt+E and the menu, are tried against an editor with a single table, and each must
// end in the same message box. The answer is queued before each key or menu pick, so that the box
// is closed when it comes up instead of holding up the editor.
TEST_F(RelationsTest, WithOneTableOpenAltEAndTheMenuSayNoAndOpenNothing) {
    start(makeNames("ONE.DBF", {"a", "b"}));
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::keyAlt('E')));
    // The list of boxes grows over the test: it is 1 after the key and 2 after the menu pick, so
    // the second wait cannot be satisfied by the first box.
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 1; }));
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::pickMenu(*editor->main, "Utilities/Relations"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 2; }));
    // An empty call into the editor returns once the editor has worked through what was sent
    // before it. Without it the check for a missing window could run before a window had its
    // chance to open.
    ASSERT_TRUE(inEditor([] {}));
    for (const auto& box : GuiDriver::messageBoxes()) {
        EXPECT_EQ(box.text, "Can't set relations, less than two tables open");
        EXPECT_EQ(box.title, "Error!");
    }
    EXPECT_FALSE(GuiDriver::dialogTitled(kTitle));
}

// Takes one relation through its whole life in the windows: refused while incomplete, added,
// listed, set on the parent's area, and then followed by the child's pointer and browse as the
// parent moves. A second, selective relation is added on the way to show the difference between
// the two kinds.
TEST_F(RelationsTest, AddedRelationsAreListedSetAndFollowedByTheChildrensPointersAndBrowses) {
    startThree();
    auto w = std::dynamic_pointer_cast<zy::tools::RelationsWindow>(
        xpp::test::openByMenu(*editor->main, "Utilities/Relations", kTitle));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->currentSize(), (xpp::Size{558, 362}));
    EXPECT_TRUE(lines(*w).empty());

    auto e = openEditor(*w, "Add", "Add Relation");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->currentSize(), (xpp::Size{584, 429}));
    EXPECT_TRUE(xpp::test::controlNamed<xpp::XbpPushButton>(e->drawingArea(), "Create"));
    // Each field is offered in the form that fits a character key: the number as STR(ORDNO,4,0),
    // the date as DTOS(ODATE), and the character field as it is. The type, length and decimals in
    // brackets are those of the field itself.
    EXPECT_EQ(listItems(*e->oFieldList),
              (std::vector<std::string>{"STR(ORDNO,4,0) [N,4,0]", "CUSTNO [C,4,0]", "DTOS(ODATE) [D,8,0]"}));
    EXPECT_EQ(e->oFieldList->getData(), std::vector<int>{1});
    // The other two tables, each as its alias and file name; the focused one is left out.
    EXPECT_EQ(listItems(*e->oTables),
              (std::vector<std::string>{"CUSTOMER, " + customerFile, "ITEMS, " + itemsFile}));
    // There are no tags to choose from until a table is chosen; choosing CUSTOMER below fills this
    // list.
    EXPECT_TRUE(listItems(*e->oTags).empty());
    EXPECT_EQ(e->oExpression->getData(), "");
    EXPECT_FALSE(e->oSelective->getData());

    // The checks, in order: the expression (blank, then one that names nothing), the table, the tag; the
    // editor stays with its values.
    GuiDriver::clearMessageBoxes();
    // One answer for each of the four refused attempts that follow. Each attempt mends what the
    // one before was refused for, so the next check in line is the one that speaks.
    for (int i = 0; i < 4; ++i) GuiDriver::answerNextMessageBox("OK");
    submit(*e, "Create", false);
    typeLink(*e, "NOSUCH");
    submit(*e, "Create", false);
    typeLink(*e, "CUSTNO");
    submit(*e, "Create", false);
    choose(*e->oTables, 1);
    // The tags stand in the order in which the index files were opened: CUSTOMER.NTX first,
    // CUSTNO.NTX second. That makes CUSTNO item 2 wherever these tests choose a tag of CUSTOMER.
    EXPECT_EQ(listItems(*e->oTags), (std::vector<std::string>{"CUSTOMER", "CUSTNO"}));
    submit(*e, "Create", false);
    // The texts are compared as one ordered list, so a check that ran too early, or a box too
    // many, fails here too.
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Can't evaluate expression (Link)",
                                                    "Can't evaluate expression (Link)", "No table selected",
                                                    "No tag selected"}));
    EXPECT_TRUE(GuiDriver::dialogTitled("Add Relation"));
    // A refused Create must neither clear what was typed nor set a relation.
    EXPECT_EQ(e->oExpression->getData(), "CUSTNO");
    EXPECT_TRUE(relationsSet().empty());

    // CUSTOMER's controlling order is its NAME order; the relation seeks through the CUSTNO order chosen.
    choose(*e->oTags, 2);
    submit(*e, "Create", true);
    EXPECT_EQ(lines(*w), (std::vector<std::string>{"CUSTOMER, CUSTNO, CUSTNO, NON SELECTIVE"}));
    EXPECT_EQ(w->oRelations->getData(), std::vector<int>{1});
    // A relation's name is made of the parent's alias, an underscore, the line chosen in the table
    // list and a number. The first relation to CUSTOMER thus ends in "1".
    const std::string customerName = "ORDERS_CUSTOMER, " + customerFile;
    EXPECT_EQ(relationsSet(), (std::vector<std::string>{"CUSTOMER|CUSTNO|CUSTNO|" + customerName + "1|F"}));
    // The parent has not moved since the relation was added, yet the child is already placed:
    // order 1 holds C002, which is record 3 of CUSTOMER.
    EXPECT_EQ(childRecord("CUSTOMER"), 3u);  // Bob, C002, for order 1

    addRelation(*w, "CUSTNO", 2, 1, true);
    EXPECT_EQ(lines(*w), (std::vector<std::string>{"CUSTOMER, CUSTNO, CUSTNO, NON SELECTIVE",
                                                   "ITEMS, CUSTNO, ITEMS, SELECTIVE"}));
    // The mark moves to the line just added, which is what a following Edit or Delete would work
    // on.
    EXPECT_EQ(w->oRelations->getData(), std::vector<int>{2});
    EXPECT_EQ(relationsSet(),
              (std::vector<std::string>{"CUSTOMER|CUSTNO|CUSTNO|" + customerName + "1|F",
                                        "ITEMS|CUSTNO|ITEMS|ORDERS_ITEMS, " + itemsFile + "1|T"}));
    EXPECT_EQ(window->relations.arr()->size(), 2u);  // the table window holds the list

    GuiDriver::screenshot(*w, GuiDriver::screenshotPath("relations_window.png"));
    ASSERT_TRUE(closeDialog(*w));

    // The parent moves through its browse: each child is on the related record or at its end, and the
    // selective child's browse shows only the related records.
    struct Step {
        // The expected record number in CUSTOMER; 0 stands for no related record.
        std::uint32_t customer;
        std::vector<std::string> items;
    };
    // The parent starts on order 1, so the three steps reach orders 2, 3 and 4. C001 occurs in
    // records 1, 3 and 5 of ITEMS, hence three rows; C009 occurs in neither child. The texts are
    // padded to the field's length of 10.
    const std::vector<Step> steps{{2, {"pen       ", "pad       ", "box       "}},  // order 2, C001
                                  {1, {"cup       "}},                              // order 3, C003
                                  {0, {}}};                                         // order 4, C009
    for (const Step& s : steps) {
        parentKey(xpp::KEY_DOWN);
        SCOPED_TRACE(recNo());
        // With no related record the child's browse may have moved its own pointer to the last row
        // in order to paint, so the plain record number says nothing there. relatedRecord makes
        // the parent place the child once more and reads the position at once.
        EXPECT_EQ(s.customer ? childRecord("CUSTOMER") : relatedRecord("CUSTOMER"), s.customer);
        EXPECT_EQ(shown(*itemsWindow, 3), s.items);
    }
    // Going back from order 4 to order 3 shows that a selective browse which had become empty
    // fills again.
    parentKey(xpp::KEY_UP);
    EXPECT_EQ(recNo(), 3u);
    EXPECT_EQ(shown(*itemsWindow, 3), (std::vector<std::string>{"cup       "}));
    EXPECT_EQ(errors, 0);
}

// One relation is set up first, so that "changes nothing" is measured against a list with
// something in it: each way of leaving the editor without Create or Modify must give back the same
// list.
TEST_F(RelationsTest, FieldsJoinTheLinkExpressionAndEscAndCancelChangeNothing) {
    startThree();
    auto w = openRelations();
    ASSERT_TRUE(w);
    addRelation(*w, "CUSTNO", 1, 2, false);
    const auto before = relationsSet();

    auto e = openEditor(*w, "Add", "Add Relation");
    ASSERT_TRUE(e);
    chooseField(*e, 2);
    EXPECT_EQ(e->oExpression->getData(), "CUSTNO");
    // A further field is joined to the link with "+", which gives a key made of both parts.
    chooseField(*e, 3);
    EXPECT_EQ(e->oExpression->getData(), "CUSTNO+DTOS(ODATE)");
    // CUSTNO is part of the link already, so choosing it again leaves the text alone.
    chooseField(*e, 2);
    EXPECT_EQ(e->oExpression->getData(), "CUSTNO+DTOS(ODATE)");
    // Table and tag are filled in as well, so the form is complete when Cancel is pressed and it
    // is Cancel, not a failed check, that keeps the relation out.
    choose(*e->oTables, 2);
    choose(*e->oTags, 1);
    // The link is an expression: Tab, Shift+Tab and Ctrl+Tab in it type no tab; Tab moves on.
    ASSERT_TRUE(GuiDriver::focus(*e->oExpression));
    ASSERT_TRUE(GuiDriver::pressKey(*e->oExpression, xpp::KEY_CTRL + xpp::KEY_TAB));
    ASSERT_TRUE(GuiDriver::pressKey(*e->oExpression, xpp::KEY_TAB));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !e->oExpression->hasInputFocus(); }));
    // The Tab before moved the focus on, so it has to be brought back before Shift+Tab can be
    // tried from the same control. Shift+Tab then leads to the field list.
    ASSERT_TRUE(GuiDriver::focus(*e->oExpression));
    ASSERT_TRUE(GuiDriver::pressKey(*e->oExpression, xpp::KEY_SH_TAB));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return e->oFieldList->hasInputFocus(); }));
    EXPECT_EQ(e->oExpression->getData(), "CUSTNO+DTOS(ODATE)");

    // Esc does not close the editor: it is still there afterwards, and it takes the Cancel button
    // to end it.
    ASSERT_TRUE(GuiDriver::pressKey(*e->oFieldList, xpp::KEY_ESC));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_TRUE(GuiDriver::dialogTitled("Add Relation"));
    ASSERT_TRUE(click(*e, "Cancel"));
    ASSERT_TRUE(xpp::test::waitEnded(*e));
    EXPECT_EQ(lines(*w).size(), 1u);
    EXPECT_EQ(relationsSet(), before);

    // The close box of the editor is a Cancel as well.
    e = openEditor(*w, "Edit", "Edit Relation");
    ASSERT_TRUE(e);
    // A changed link gives the close box something to throw away; had it been stored, the line
    // below would show ORDNO.
    typeLink(*e, "ORDNO");
    ASSERT_TRUE(GuiDriver::closeWindow(*e));
    ASSERT_TRUE(xpp::test::waitEnded(*e));
    EXPECT_EQ(lines(*w), (std::vector<std::string>{"CUSTOMER, CUSTNO, CUSTNO, NON SELECTIVE"}));
    EXPECT_EQ(relationsSet(), before);

    // As in the editor, Esc leaves the window open; its close box ends it.
    ASSERT_TRUE(GuiDriver::pressKey(*w->oRelations, xpp::KEY_ESC));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_TRUE(GuiDriver::dialogTitled(kTitle));
    ASSERT_TRUE(GuiDriver::closeWindow(*w));
    ASSERT_TRUE(xpp::test::waitEnded(*w));
    std::shared_ptr<xpp::XbpWindow> focused;
    // Called without an argument, this gives the control that has the focus. It is asked for in
    // the editor's thread, after the window has ended, and must be the parent's browse again.
    ASSERT_TRUE(inEditor([&] { focused = xpp::setAppFocus(); }));
    EXPECT_EQ(focused, browse);
}

// Follows a list of two entries through Edit and Delete. The entries share child, link and tag, so
// the number at the end of the name and the selective flag are what tells them apart.
TEST_F(RelationsTest, EditAndDeleteWorkOnTheMarkedLineAndSetTheWholeListAgain) {
    startThree();
    auto w = openRelations();
    ASSERT_TRUE(w);
    addRelation(*w, "CUSTNO", 1, 2, false);
    addRelation(*w, "CUSTNO", 1, 2, true);
    const std::string stem = "ORDERS_CUSTOMER, " + customerFile;
    EXPECT_EQ(relationsSet(), (std::vector<std::string>{"CUSTOMER|CUSTNO|CUSTNO|" + stem + "1|F",
                                                        "CUSTOMER|CUSTNO|CUSTNO|" + stem + "2|T"}));

    // Line 2 marked when the window closes; opened again, line 1 is marked and Edit presets entry 1.
    ASSERT_TRUE(GuiDriver::markListItems(*w->oRelations, {2}));
    ASSERT_TRUE(inEditor([] {}));
    ASSERT_TRUE(closeDialog(*w));
    w = openRelations();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->oRelations->getData(), std::vector<int>{1});
    auto e = openEditor(*w, "Edit", "Edit Relation");
    ASSERT_TRUE(e);
    EXPECT_TRUE(xpp::test::controlNamed<xpp::XbpPushButton>(e->drawingArea(), "Modify"));
    EXPECT_EQ(e->oExpression->getData(), "CUSTNO");
    EXPECT_EQ(e->oTables->sle()->getData(), "CUSTOMER");
    EXPECT_EQ(e->oTags->sle()->getData(), "CUSTNO");
    // Presetting an entry writes the tag's name into the entry field and leaves the list below it
    // empty. The list is filled when a table is chosen, so changing the tag means choosing the
    // table first.
    EXPECT_TRUE(listItems(*e->oTags).empty());
    EXPECT_FALSE(e->oSelective->getData());

    // Another table chosen: its alias is stored and the whole list is set again in list order.
    choose(*e->oTables, 2);
    // CUSTNO is no tag of ITEMS, so the preset tag is dropped with the old table and has to be
    // chosen anew.
    EXPECT_EQ(e->oTags->sle()->getData(), "");
    choose(*e->oTags, 1);
    ASSERT_TRUE(GuiDriver::click(*e->oSelective));
    submit(*e, "Modify", true);
    EXPECT_EQ(lines(*w), (std::vector<std::string>{"ITEMS, CUSTNO, ITEMS, SELECTIVE",
                                                   "CUSTOMER, CUSTNO, CUSTNO, SELECTIVE"}));
    // The changed entry keeps its place in the list and also its name: the first relation leads to
    // ITEMS now but is still called "ORDERS_CUSTOMER, ...1". The numbers checked further down
    // depend on this.
    EXPECT_EQ(relationsSet(), (std::vector<std::string>{"ITEMS|CUSTNO|ITEMS|" + stem + "1|T",
                                                        "CUSTOMER|CUSTNO|CUSTNO|" + stem + "2|T"}));
    ASSERT_TRUE(closeDialog(*w));
    parentKey(xpp::KEY_DOWN);  // order 2, C001
    EXPECT_EQ(shown(*itemsWindow, 3), (std::vector<std::string>{"pen       ", "pad       ", "box       "}));
    w = openRelations();
    ASSERT_TRUE(w);

    // No to the question changes nothing; Yes deletes the marked line's entry and marks line 1.
    ASSERT_TRUE(GuiDriver::markListItems(*w->oRelations, {2}));
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("No");
    ASSERT_TRUE(click(*w, "Delete"));
    ASSERT_EQ(GuiDriver::messageBoxes().size(), 1u);
    EXPECT_EQ(GuiDriver::messageBoxes()[0].text, "Delete this relation?");
    EXPECT_EQ(GuiDriver::messageBoxes()[0].title, "Delete");
    EXPECT_EQ(lines(*w).size(), 2u);
    GuiDriver::answerNextMessageBox("Yes");
    ASSERT_TRUE(click(*w, "Delete"));
    EXPECT_EQ(lines(*w), (std::vector<std::string>{"ITEMS, CUSTNO, ITEMS, SELECTIVE"}));
    EXPECT_EQ(w->oRelations->getData(), std::vector<int>{1});
    EXPECT_EQ(relationsSet(), (std::vector<std::string>{"ITEMS|CUSTNO|ITEMS|" + stem + "1|T"}));

    // A new relation to the same table choice takes the smallest free number.
    addRelation(*w, "CUSTNO", 1, 2, false);
    EXPECT_EQ(relationsSet().back(), "CUSTOMER|CUSTNO|CUSTNO|" + stem + "2|F");
    ASSERT_TRUE(GuiDriver::markListItems(*w->oRelations, {1}));
    GuiDriver::answerNextMessageBox("Yes");
    ASSERT_TRUE(click(*w, "Delete"));
    addRelation(*w, "CUSTNO", 1, 2, false);
    EXPECT_EQ(relationsSet().back(), "CUSTOMER|CUSTNO|CUSTNO|" + stem + "1|F");

    // Every entry deleted: an empty list and nothing set; Edit and Delete then do nothing.
    for (int i = 0; i < 2; ++i) {
        GuiDriver::answerNextMessageBox("Yes");
        ASSERT_TRUE(click(*w, "Delete"));
    }
    EXPECT_TRUE(lines(*w).empty());
    EXPECT_TRUE(relationsSet().empty());
    EXPECT_TRUE(window->relations.arr()->empty());
    GuiDriver::clearMessageBoxes();
    // No answer is queued for these two clicks. On an empty list neither button may open the
    // editor or ask its question.
    ASSERT_TRUE(click(*w, "Edit"));
    ASSERT_TRUE(click(*w, "Delete"));
    EXPECT_FALSE(GuiDriver::dialogTitled("Edit Relation"));
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
    ASSERT_TRUE(closeDialog(*w));
    // The position is taken before the parent moves to order 3. Were the relation still set, the
    // move would seek C003 in ITEMS.
    const std::uint32_t itemAt = childRecord("ITEMS");
    parentKey(xpp::KEY_DOWN);  // the child no longer follows
    EXPECT_EQ(childRecord("ITEMS"), itemAt);
    EXPECT_EQ(errors, 0);
}

// Each table window holds its own list of relations, and Alt+E must work on the list of the table
// it was pressed in. Two entries are put on ORDERS, then the window is opened from CUSTOMER, where
// a mix-up would show them.
TEST_F(RelationsTest, AnotherTablesWindowNeverWorksOnThisTablesEntries) {
    startThree();
    auto w = openRelations();
    ASSERT_TRUE(w);
    addRelation(*w, "CUSTNO", 1, 2, false);
    addRelation(*w, "CUSTNO", 2, 1, false);
    ASSERT_TRUE(closeDialog(*w));

    // CUSTOMER has no relations: its window lists none, and Edit and Delete do nothing.
    focusTable(*customerWindow);
    auto other = std::dynamic_pointer_cast<zy::tools::RelationsWindow>(
        xpp::test::openByKey(*childBrowse(*customerWindow), xpp::keyAlt('E'), kTitle));
    ASSERT_TRUE(other);
    EXPECT_TRUE(lines(*other).empty());
    GuiDriver::clearMessageBoxes();
    // ORDERS has entries that could be edited or deleted, so a button that reached for the wrong
    // list would open an editor or a question here.
    ASSERT_TRUE(click(*other, "Edit"));
    ASSERT_TRUE(click(*other, "Delete"));
    EXPECT_FALSE(GuiDriver::dialogTitled("Edit Relation"));
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
    ASSERT_TRUE(closeDialog(*other));
    EXPECT_EQ(window->relations.arr()->size(), 2u);
    EXPECT_TRUE(customerWindow->relations.arr()->empty());

    focusParent();
    EXPECT_EQ(relationsSet().size(), 2u);
}

// A tag belongs to one table's index files. Going from CUSTOMER to ITEMS with the tag CUSTOMER
// chosen must not leave a relation that names an order ITEMS does not have.
TEST_F(RelationsTest, ChoosingAnotherTableEmptiesTheTagChosenBefore) {
    startThree();
    auto w = openRelations();
    ASSERT_TRUE(w);
    auto e = openEditor(*w, "Add", "Add Relation");
    ASSERT_TRUE(e);
    typeLink(*e, "CUSTNO");
    choose(*e->oTables, 1);
    choose(*e->oTags, 1);
    EXPECT_EQ(e->oTags->sle()->getData(), "CUSTOMER");
    choose(*e->oTables, 2);
    EXPECT_EQ(e->oTags->sle()->getData(), "");
    EXPECT_EQ(listItems(*e->oTags), (std::vector<std::string>{"ITEMS"}));
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    // Link and table are filled in, so the emptied tag is the one thing left to refuse; it counts
    // as no tag chosen.
    submit(*e, "Create", false);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"No tag selected"}));
    EXPECT_TRUE(relationsSet().empty());
    ASSERT_TRUE(click(*e, "Cancel"));
    ASSERT_TRUE(xpp::test::waitEnded(*e));
    ASSERT_TRUE(closeDialog(*w));
}

// An entry may outlive the table it leads to. Setting the list again, which any Modify does, must
// skip such an entry without a message and still set the others.
TEST_F(RelationsTest, SettingTheListAgainPassesOverAChildThatWasClosed) {
    startThree();
    auto w = openRelations();
    ASSERT_TRUE(w);
    addRelation(*w, "CUSTNO", 1, 2, false);
    addRelation(*w, "CUSTNO", 2, 1, false);
    ASSERT_TRUE(closeDialog(*w));
    ASSERT_TRUE(GuiDriver::closeChildWindow(*itemsWindow));
    ASSERT_TRUE(xpp::test::waitEnded(*itemsWindow));
    // The focus goes to CUSTOMER and then back to ORDERS, and each step waits until the editor has
    // that table's area selected. Alt+E is thus pressed with ORDERS as the focused table, whatever
    // closing ITEMS left behind.
    focusTable(*customerWindow);
    focusParent();

    w = openRelations();
    ASSERT_TRUE(w);
    GuiDriver::clearMessageBoxes();
    auto e = openEditor(*w, "Edit", "Edit Relation");
    ASSERT_TRUE(e);
    // The entry was added as non selective, so one click turns the flag on. This is the change
    // that makes the whole list be set again.
    ASSERT_TRUE(GuiDriver::click(*e->oSelective));
    submit(*e, "Modify", true);
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
    EXPECT_EQ(errors, 0);
    // The list keeps both entries, the closed child's included, while the parent's area has one
    // relation set.
    EXPECT_EQ(lines(*w), (std::vector<std::string>{"CUSTOMER, CUSTNO, CUSTNO, SELECTIVE",
                                                   "ITEMS, CUSTNO, ITEMS, NON SELECTIVE"}));
    ASSERT_EQ(relationsSet().size(), 1u);
    EXPECT_EQ(relationsSet()[0].substr(0, 9), "CUSTOMER|");
    ASSERT_TRUE(closeDialog(*w));
    parentKey(xpp::KEY_DOWN);
    EXPECT_EQ(childRecord("CUSTOMER"), 2u);
}

// Reindexing works on the index files of the very area the relations are set on, so they could be
// lost on the way. The list read before is compared with the one after, and then the parent is
// moved, to see that the relation still works and is not merely listed.
TEST_F(RelationsTest, ARebuildOfTheParentsOrdersKeepsItsRelationsSet) {
    startThree();
    auto w = openRelations();
    ASSERT_TRUE(w);
    addRelation(*w, "CUSTNO", 1, 2, false);
    ASSERT_TRUE(closeDialog(*w));
    const auto before = relationsSet();

    auto m = openManager();
    ASSERT_TRUE(m);
    // Two boxes come up during the reindexing and take the answers in this order: "Yes" for the
    // question, "OK" for the note that it has finished.
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(press(*m, "Reindex"));
    EXPECT_EQ(boxTexts().back(), "Finished indexing");
    ASSERT_TRUE(press(*m, "Exit"));
    ASSERT_TRUE(xpp::test::waitEnded(*m));
    EXPECT_EQ(relationsSet(), before);
    parentKey(xpp::KEY_DOWN);  // order 2, C001: Alice
    EXPECT_EQ(childRecord("CUSTOMER"), 2u);
    EXPECT_EQ(errors, 0);
}

// The same for a parent whose orders are tags of one index file, of which one is destroyed. The
// engine name contains "CDX", so startThree gives ORDERS the tags BYNO and BYDATE in place of
// ORDERS.NTX.
TEST_F(RelationsTest, RemovingATagOfTheParentKeepsItsRelationsSet) {
    startThree("DBFCDX");
    auto w = openRelations();
    ASSERT_TRUE(w);
    addRelation(*w, "CUSTNO", 1, 2, false);
    addRelation(*w, "CUSTNO", 2, 1, true);
    ASSERT_TRUE(closeDialog(*w));
    const auto before = relationsSet();

    auto m = openManager();
    ASSERT_TRUE(m);
    ASSERT_EQ(listItems(*m->oOrdList), (std::vector<std::string>{"<Natural Order>", "BYNO", "BYDATE"}));
    ASSERT_TRUE(GuiDriver::markListItems(*m->oOrdList, {3}));
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("Yes");
    ASSERT_TRUE(press(*m, "Destroy"));
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Are you sure you want to destroy tag BYDATE?"}));
    EXPECT_EQ(listItems(*m->oOrdList), (std::vector<std::string>{"<Natural Order>", "BYNO"}));
    ASSERT_TRUE(press(*m, "Exit"));
    ASSERT_TRUE(xpp::test::waitEnded(*m));
    EXPECT_EQ(relationsSet(), before);
    parentKey(xpp::KEY_DOWN);  // order 2, C001
    EXPECT_EQ(childRecord("CUSTOMER"), 2u);
    // Both kinds are checked after the change: CUSTOMER by its pointer, the selective ITEMS by the
    // rows its browse shows.
    EXPECT_EQ(shown(*itemsWindow, 3), (std::vector<std::string>{"pen       ", "pad       ", "box       "}));
    EXPECT_EQ(errors, 0);
}

// The dialog of class D titled `title` that the editor in thread `thread` shows; null when there is none.
template <class D>
std::shared_ptr<D> DialogOf(int thread, const std::string& title) {
    std::shared_ptr<D> found;
    // Qt's widgets may be looked at in the GUI thread alone, so the whole search runs there and
    // hands its result back through `found`.
    xpp::runInGui([&] {
        // The owner thread is compared because two editors can show windows of the same title at
        // once; class and title would not tell them apart. Windows that are hidden or no longer in
        // the created state are passed over.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto d = std::dynamic_pointer_cast<D>(xpp::guiimpl::xbpOf(w)))
                if (d->status() == xpp::XBP_STAT_CREATE && w->isVisible() && d->ownerThread() == thread &&
                    d->title == title)
                    found = d;
    });
    return found;
}

// Two editors run in threads of their own on the same files, each with its relations window open
// at the same time. What one adds or deletes must not show up in the other, neither in the window
// nor in the area's relations nor in the table window's list.
TEST_F(RelationsTest, TwoEditorsEachRunARelationsWindowOnTheirOwnList) {
    startThree();
    // The second editor: ORDERS and CUSTOMER of the same folder, shared, ORDERS focused.
    zytest::EditorThread second(xpp::Value(data.path().string() + "/"), xpp::Value(), xpp::Value("DBFNTX"));
    ASSERT_TRUE(second.main);
    // Runs a call in the thread that owns the second editor's main window, as inEditor does for
    // the first. The fixture's helpers wait on the first editor, so the steps for the second are
    // written out here.
    const auto inSecond = [&](std::function<void()> fn) {
        return zytest::RunInOwner(second.main, std::move(fn));
    };
    std::shared_ptr<zy::XbpBrowseDialog> orders2, customer2;
    ASSERT_TRUE(inSecond([&] {
        orders2 = zy::OpenTableWindow(second.main, ordersFile, "DBFNTX", false, false);
        customer2 = zy::OpenTableWindow(second.main, customerFile, "DBFNTX", false, false);
        // CUSTNO.NTX is added after the index file opened with the table, so CUSTNO is tag 2 here
        // as well.
        xpp::dbSelectArea(customer2->area);
        xpp::ordListAdd(data.file("CUSTNO.NTX"));
    }));
    GuiDriver::settle();
    const auto browse2 = childBrowse(*orders2);
    ASSERT_TRUE(browse2 && GuiDriver::focus(*browse2));

    // The first editor's window is open with one relation while the second opens its own.
    auto w1 = openRelations();
    ASSERT_TRUE(w1);
    addRelation(*w1, "CUSTNO", 1, 2, false);
    ASSERT_TRUE(GuiDriver::pressKey(*browse2, xpp::keyAlt('E')));
    std::shared_ptr<zy::tools::RelationsWindow> w2;
    ASSERT_TRUE(GuiDriver::pumpUntil(
        [&] { return (w2 = DialogOf<zy::tools::RelationsWindow>(second.threadId(), kTitle)) != nullptr; }));
    ASSERT_NE(w1, w2);
    // Lets the second editor finish opening its window before its lines are counted. The first
    // editor's relation exists by now and must not be among them.
    ASSERT_TRUE(inSecond([] {}));
    EXPECT_EQ(w2->oRelations->numItems(), 0);

    // The second adds a selective relation through its own editor.
    ASSERT_TRUE(GuiDriver::click(*xpp::test::controlNamed<xpp::XbpPushButton>(w2->drawingArea(), "Add")));
    std::shared_ptr<zy::tools::RelationEditor> e2;
    ASSERT_TRUE(GuiDriver::pumpUntil([&] {
        return (e2 = DialogOf<zy::tools::RelationEditor>(second.threadId(), "Add Relation")) != nullptr;
    }));
    ASSERT_TRUE(GuiDriver::markListItems(*e2->oFieldList, {2}));
    ASSERT_TRUE(GuiDriver::pressKey(*e2->oFieldList, xpp::KEY_ENTER));
    ASSERT_TRUE(GuiDriver::markListItems(*e2->oTables, {1}));
    // The tag list is filled by the second editor when it handles the chosen table. Without this
    // wait tag 2 could be marked while the list is still empty.
    ASSERT_TRUE(inSecond([] {}));
    ASSERT_TRUE(GuiDriver::markListItems(*e2->oTags, {2}));
    ASSERT_TRUE(GuiDriver::click(*e2->oSelective));
    ASSERT_TRUE(GuiDriver::click(*xpp::test::controlNamed<xpp::XbpPushButton>(e2->drawingArea(), "Create")));
    ASSERT_TRUE(xpp::test::waitEnded(*e2));
    ASSERT_TRUE(inSecond([] {}));

    // Each window lists its own; the first's Delete takes its own marked entry and leaves the second's.
    EXPECT_EQ(lines(*w1), (std::vector<std::string>{"CUSTOMER, CUSTNO, CUSTNO, NON SELECTIVE"}));
    std::vector<std::string> second2;
    ASSERT_TRUE(inSecond([&] { second2 = listItems(*w2->oRelations); }));
    EXPECT_EQ(second2, (std::vector<std::string>{"CUSTOMER, CUSTNO, CUSTNO, SELECTIVE"}));
    GuiDriver::answerNextMessageBox("Yes");
    ASSERT_TRUE(click(*w1, "Delete"));
    EXPECT_TRUE(lines(*w1).empty());
    EXPECT_TRUE(relationsSet().empty());
    // Read again after the first editor's Delete: the second's entry, alike but for its selective
    // flag, is still there.
    ASSERT_TRUE(inSecond([&] { second2 = listItems(*w2->oRelations); }));
    EXPECT_EQ(second2.size(), 1u);
    ASSERT_TRUE(inSecond([&] {
        // dbRelationList works on the selected area, so it is first made sure that the second
        // editor has its ORDERS selected.
        EXPECT_EQ(xpp::select(), orders2->area);
        EXPECT_EQ(xpp::dbRelationList().arr()->size(), 1u);
    }));

    ASSERT_TRUE(click(*w1, "Close"));
    ASSERT_TRUE(xpp::test::waitEnded(*w1));
    ASSERT_TRUE(GuiDriver::click(*xpp::test::controlNamed<xpp::XbpPushButton>(w2->drawingArea(), "Close")));
    ASSERT_TRUE(xpp::test::waitEnded(*w2));
    EXPECT_TRUE(window->relations.arr()->empty());
    EXPECT_EQ(orders2->relations.arr()->size(), 1u);
    EXPECT_EQ(errors, 0);
}

}  // namespace

namespace {

// The counterpart of the rebuild of the parent's orders: here the order the relation seeks through
// is itself rebuilt. CUSTOMER gets the focus first, so that the index manager works on it and not
// on ORDERS.
TEST_F(RelationsTest, ARebuildOfAChildsOrdersKeepsTheParentsRelationToIt) {
    startThree();
    auto w = openRelations();
    ASSERT_TRUE(w);
    addRelation(*w, "CUSTNO", 1, 2, false);
    ASSERT_TRUE(closeDialog(*w));
    const auto before = relationsSet();

    focusTable(*customerWindow);
    auto m = openManager();
    ASSERT_TRUE(m);
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(press(*m, "Reindex"));
    EXPECT_EQ(boxTexts().back(), "Finished indexing");
    ASSERT_TRUE(press(*m, "Exit"));
    ASSERT_TRUE(xpp::test::waitEnded(*m));
    focusParent();
    EXPECT_EQ(relationsSet(), before);
    parentKey(xpp::KEY_DOWN);  // order 2, C001: Alice
    EXPECT_EQ(childRecord("CUSTOMER"), 2u);
    EXPECT_EQ(errors, 0);
}

// The relations in a program with its own error handler: a link that fails on some parent record.
class LinkFailsLater : public RelationsTest {
  public:
    // gtest's Test leaves TestBody abstract; this empty one lets an object of the class be made by
    // hand, and run() does the work.
    void TestBody() override {}
    // Takes the place of the gtest runner: it brackets the check with SetUp and TearDown. ErrorSys
    // is called after SetUp, so the program's own error handler is the one in force during the
    // check.
    void run() {
        SetUp();
        GuiDriver::clearMessageBoxes();
        zy::ErrorSys();
        check();
        TearDown();
        xpp::errorBlock(previous);
        xpp::setDefaultErrorBlock(xpp::Value());
    }

  private:
    // A function of its own because a failed ASSERT returns from the function it stands in: it
    // ends check(), and run() still goes on to TearDown and to putting the error handler back.
    void check() {
        startThree();
        auto w = openRelations();
        ASSERT_TRUE(w);
        // Evaluates on orders 1 and 2, names no field from order 3 on. The parent's browse meets order 3 as
        // soon as it paints its rows: the user is told then, once.
        GuiDriver::clearMessageBoxes();
        // A single answer is queued although orders 3 and 4 both fail, since the user is to be
        // told once.
        GuiDriver::answerNextMessageBox("OK");
        // The window accepts this link because the parent is on order 1, where IIF takes the
        // branch with CUSTNO.
        addRelation(*w, "IIF(ORDNO>2,CUSTNOX,CUSTNO)", 1, 2, false);
        ASSERT_TRUE(closeDialog(*w));
        focusParent();
        EXPECT_EQ(relatedRecord("CUSTOMER"), 3u);  // order 1: C002 Bob
        parentKey(xpp::KEY_DOWN);
        EXPECT_EQ(relatedRecord("CUSTOMER"), 2u);  // order 2: C001 Alice
        parentKey(xpp::KEY_DOWN);
        EXPECT_EQ(relatedRecord("CUSTOMER"), 0u);  // order 3: no record
        parentKey(xpp::KEY_DOWN);
        // Order 4 fails like order 3 and leaves the child on no record too, this time without a
        // box.
        EXPECT_EQ(relatedRecord("CUSTOMER"), 0u);
        parentKey(xpp::KEY_UP);
        parentKey(xpp::KEY_UP);
        // A failure does not switch the relation off: back on order 2 the link evaluates again and
        // finds C001 in record 2.
        EXPECT_EQ(relatedRecord("CUSTOMER"), 2u);
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }));
        const auto boxes = GuiDriver::messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        // The first 45 characters reach up to and including the colon after the record number; the
        // reason that follows is left open.
        EXPECT_EQ(boxes[0].text.substr(0, 45), "Can't evaluate expression (Link) on record 3:");
        EXPECT_TRUE(editor->running());
    }

    // Set when the object is made, before SetUp and ErrorSys run, so it holds the handler that was
    // in force before either.
    xpp::Value previous = xpp::errorBlock();
};

// The body of the child process that the test below starts under this name.
ZY_CHILD_CHECK(relation_link_fails_later) {
    LinkFailsLater t;
    t.run();
}

TEST(RelationLinkTest, ALinkThatFailsOnALaterParentRecordLeavesTheChildOnNoRecordAndIsToldOnce) {
    zytest::TempDir dir;
    // The check installs an error handler of its own, so it runs in a separate process. A result
    // of 0 means that it passed; otherwise the child's error output is shown with the failure.
    EXPECT_EQ(zytest::runChild("relation_link_fails_later", dir.path().string()), 0)
        << zytest::readBytes(dir.file("child.err"));
    // The failing link was told in a box and must not have been logged as a program error as well.
    EXPECT_FALSE(std::filesystem::exists(dir.file("XPPERROR.LOG")));
}

}  // namespace
