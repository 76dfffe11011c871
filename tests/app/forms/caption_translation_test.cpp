/*
 * Translates the captions of a live form and single texts against real language tables in a
 * temporary folder, then compares what is shown with what was recorded. A test first makes a
 * LanguageFolder, which picks the engine and clears the language, may then fill a table with rows,
 * and afterwards opens a form or calls the text functions. The name of the language is state
 * shared beyond the form: SetXlateDB sets it directly and a form's Translate sets it from
 * TranslationDB, while XlateStr and the boxes work from it. The folder is declared first in each
 * test, so the form is gone before its tables are closed.
 */
#include "app/forms/caption_translation.h"

#include <gtest/gtest.h>

#include "app/forms/caption_collection.h"
#include "app/forms/veks_dialog.h"
#include "form_fixture.h"
#include "language_fixture.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/xbp_browse.h"
#include "platform/gui/xbp_column.h"
#include "platform/gui/xbp_menu.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"
#include "support/lock_holder.h"

namespace zy {
namespace {

using langtest::LanguageFolder;
using Rows = std::vector<std::pair<std::string, std::string>>;
using xpp::test::GuiDriver;

// An unbound form titled "Copy Files" with a menu bar (~File: ~Save, a separator, E~xit; ~Edit: a
// separator, ~Undo), two buttons, a browse column headed "Name" with the footing "Total", and a child dialog
// "Details" holding a button "Close".
class TranslatedForm : public VeksDialog {
  public:
    TranslatedForm() : VeksDialog({}, {}, {50, 50}, {460, 380}) {
        title = "Copy Files";
        lCenter = false;
    }
    std::shared_ptr<xpp::XbpMenu> file, edit;
    std::shared_ptr<xpp::XbpPushButton> copy, cancel, close;
    std::shared_ptr<xpp::XbpBrowse> browse;
    std::shared_ptr<xpp::XbpDialog> details;
    // Counts runs of the ~Save action, so a test can tell that the item still fires it once its
    // caption has changed.
    int saves = 0;

  protected:
    void createLayout() override {
        auto bar = menuBar();
        file = std::make_shared<xpp::XbpMenu>(bar);
        file->create();
        file->title = "~File";
        file->addItem(
            {"~Save", [this](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) { ++saves; }});
        file->addItem(xpp::MenuItem::separator());
        file->addItem({"E~xit"});
        bar->addItem(xpp::MenuItem(file));
        edit = std::make_shared<xpp::XbpMenu>(bar);
        edit->create();
        edit->title = "~Edit";
        // The separator comes first here, unlike in ~File. The expected rows and texts depend on
        // it: the title ~Edit is then neither translated nor recorded, while ~Undo below it is.
        edit->addItem(xpp::MenuItem::separator());
        edit->addItem({"~Undo"});
        bar->addItem(xpp::MenuItem(edit));

        // Has the same caption as the window title on purpose: one row of the table must serve
        // both, and a new language must record the text once.
        copy = xpp::test::make<xpp::XbpPushButton>(drawingArea(), {10, 10}, {100, 24},
                                                   [](xpp::XbpPushButton& b) { b.caption = "Copy Files"; });
        cancel = xpp::test::make<xpp::XbpPushButton>(drawingArea(), {120, 10}, {100, 24},
                                                     [](xpp::XbpPushButton& b) { b.caption = "Cancel"; });
        browse = std::make_shared<xpp::XbpBrowse>(drawingArea(), xpp::XbpPartRef{}, xpp::Point{10, 50},
                                                  xpp::Size{200, 150});
        // There is no data behind the browse: the skip block always answers that it moved 0 rows.
        // Only the column's heading and footing matter here.
        browse->skipBlock = xpp::makeBlock([](std::span<const xpp::Value>) { return xpp::Value(0.0); });
        browse->create();
        auto col = std::make_shared<xpp::XbpColumn>(browse, xpp::XbpPartRef{}, xpp::Point{}, xpp::Size{},
                                                    xpp::PresParams{{xpp::PP_COL_HA_CAPTION, "Name"},
                                                                    {xpp::PP_COL_FA_CAPTION, "Total"},
                                                                    {xpp::PP_COL_DA_COLWIDTH, 120}});
        col->dataLink = xpp::makeBlock([](std::span<const xpp::Value>) { return xpp::Value("x"); });
        browse->addColumn(col);
        details = std::make_shared<xpp::XbpDialog>(drawingArea(), xpp::XbpPartRef{}, xpp::Point{230, 50},
                                                   xpp::Size{200, 150});
        details->title = "Details";
        details->create();
        close = xpp::test::make<xpp::XbpPushButton>(details->drawingArea(), {10, 10}, {80, 24},
                                                    [](xpp::XbpPushButton& b) { b.caption = "Close"; });
    }

  public:
    std::string heading() const { return browse->getColumn(1)->heading()->getCell(1); }
    std::string footing() const { return browse->getColumn(1)->footing()->getCell(1); }
    std::string caption(const std::shared_ptr<xpp::XbpPushButton>& b) const { return b->caption.str(); }
    // Every text the form shows, in one line.
    std::string texts() const {
        // Menu items count from 1 and separators count too, so E~xit is item 3 of ~File and ~Undo
        // is item 2 of ~Edit.
        return getTitle() + "|" + file->title + "|" + file->getItem(1).caption + "|" +
               file->getItem(3).caption + "|" + edit->title + "|" + edit->getItem(2).caption + "|" +
               caption(copy) + "|" + caption(cancel) + "|" + heading() + "|" + footing() + "|" +
               details->getTitle() + "|" + caption(close);
    }
};

const std::string kBaseTexts =
    "Copy Files|~File|~Save|E~xit|~Edit|~Undo|Copy Files|Cancel|Name|Total|Details|Close";

// The captioned parts are collected after create, because the layout makes the menus, buttons and
// browse only then; collected earlier, the list would lack them.
std::shared_ptr<TranslatedForm> OpenTranslatedForm() {
    auto f = std::make_shared<TranslatedForm>();
    f->create();
    GuiDriver::settle();
    f->aCaptionObjs = GetCaptionObj(*f);
    return f;
}

// Destroys the form at the end of the scope, also when a failed assertion leaves the test early.
// Declare it after the LanguageFolder, so that it is destroyed before the folder's clean-up closes
// the tables and clears the language.
struct FormScope {
    std::shared_ptr<TranslatedForm> f = OpenTranslatedForm();
    ~FormScope() { f->destroy(); }
};

TEST(Translate, WithoutALanguageItCreatesNothingAndChangesNothing) {
    LanguageFolder folder("FOXCDX");
    FormScope s;
    s.f->Translate();
    EXPECT_TRUE(folder.files().empty());
    EXPECT_EQ(s.f->texts(), kBaseTexts);
    EXPECT_FALSE(s.f->isTranslated());
    EXPECT_EQ(LanguageDB(), "");
}

TEST(Translate, ANewLanguageRecordsEachTextOnceUnderEitherEngine) {
    for (const auto& c : langtest::kNewFrenchFiles) {
        SCOPED_TRACE(c.engine);
        LanguageFolder folder(c.engine);
        FormScope s;
        // Remembered because the pass opens a table of its own and must still leave the caller's
        // area selected.
        const int area = xpp::select();
        s.f->TranslationDB = "FRENCH";
        s.f->Translate();
        EXPECT_EQ(folder.files(), c.files);
        EXPECT_EQ(s.f->texts(), kBaseTexts);
        EXPECT_TRUE(s.f->isTranslated());
        EXPECT_EQ(LanguageDB(), "FRENCH");
        EXPECT_EQ(xpp::select("FRENCH"), 0) << "the pass closes the table it opened";
        EXPECT_EQ(xpp::select(), area);
        // The form shows 12 texts but 10 rows are expected: "Copy Files" appears twice and is
        // recorded once, and ~Edit is skipped. The rows follow the order of the pass: window
        // title, menus, then the controls.
        const Rows expected{{"Copy Files", ""}, {"~File", ""}, {"~Save", ""}, {"E~xit", ""},   {"~Undo", ""},
                            {"Cancel", ""},     {"Name", ""},  {"Total", ""}, {"Details", ""}, {"Close", ""}};
        EXPECT_EQ(folder.rows("FRENCH"), expected);
        // Translated already: nothing is looked up or recorded again.
        s.f->Translate();
        EXPECT_EQ(folder.rows("FRENCH"), expected);
    }
}

TEST(Translate, FoundTranslationsAreShownTrimmedAndEmptyingTheLanguagePutsTheTextsBack) {
    LanguageFolder folder("FOXCDX");
    CreateXlateTable("FRENCH");
    folder.addRows("FRENCH",
                   {{"Copy Files", "Copier   "},
                    {"~File", "~Fichier"},
                    {"~Save", "~Sauver"},
                    {"Cancel", ""},
                    {"Name", "Nom"},
                    {"Total", "Somme"},
                    {"Details", "Detail"},
                    {"~Edit", "~Editer"}});  // a menu whose first item is a separator keeps its title
    FormScope s;
    s.f->TranslationDB = "FRENCH";
    s.f->Translate();
    // E~xit, ~Undo and Close have no row, so they stay as they are and are recorded, which takes
    // the table from 8 rows to 11. Cancel does have a row, but its translation is blank, so it
    // keeps its text too.
    EXPECT_EQ(s.f->texts(), "Copier|~Fichier|~Sauver|E~xit|~Edit|~Undo|Copier|Cancel|Nom|Somme|Detail|Close");
    // A translated menu item keeps its action.
    EXPECT_TRUE(GuiDriver::pickMenu(*s.f, "~Fichier/~Sauver"));
    // Waits for the action by handling events, as the pick may only have queued it.
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return s.f->saves == 1; }));
    // Only the texts the table did not know were recorded; the blank translation recorded nothing.
    EXPECT_EQ(folder.rows("FRENCH").size(), 8u + 3u);

    // Clearing the name changes nothing by itself; the next Translate sees it and restores the
    // original texts.
    s.f->TranslationDB.clear();
    s.f->Translate();
    EXPECT_EQ(s.f->texts(), kBaseTexts);
    EXPECT_FALSE(s.f->isTranslated());
    EXPECT_EQ(LanguageDB(), "");
    // Still the 11 rows from before: putting the texts back records nothing.
    EXPECT_EQ(folder.rows("FRENCH").size(), 11u);
}

TEST(Translate, AWindowWithoutATitleKeepsItsMenuButTranslatesItsControls) {
    LanguageFolder folder("FOXCDX");
    CreateXlateTable("FRENCH");
    // ~Save has a translation in the table, so its staying unchanged below can only come from the
    // missing title. The blanks around Annuler show that both ends are trimmed.
    folder.addRows("FRENCH", {{"~Save", "~Sauver"}, {"Cancel", "  Annuler "}});
    FormScope s;
    // Emptied before Translate runs, since the title decides during the pass whether the menu is
    // handled.
    s.f->setTitle("");
    s.f->TranslationDB = "FRENCH";
    s.f->Translate();
    EXPECT_EQ(s.f->file->getItem(1).caption, "~Save");
    EXPECT_EQ(s.f->caption(s.f->cancel), "Annuler");
}

TEST(XlateStr, LooksUpOneTextAndRecordsItOnceWhenUnknown) {
    LanguageFolder folder("FOXCDX");
    // No language, or an empty text: the text itself, and no table is touched.
    EXPECT_EQ(XlateStr("Hello"), "Hello");
    // Naming a language does not create its table. The empty text is answered before any table is
    // opened, which is why the folder is still empty afterwards.
    SetXlateDB("FRENCH");
    EXPECT_EQ(XlateStr(""), "");
    EXPECT_TRUE(folder.files().empty());

    CreateXlateTable("FRENCH");
    folder.addRows("FRENCH", {{"Totals", " Sommes "}, {"Blank", ""}});
    EXPECT_EQ(XlateStr("Tot"), "Sommes");  // a row whose text begins with the sought one
    EXPECT_EQ(XlateStr("  Totals  "), "Sommes");
    EXPECT_EQ(XlateStr("Blank"), "Blank");
    // The first call adds a row with a blank translation; the second finds that row, gives the
    // text back as it is and adds nothing.
    EXPECT_EQ(XlateStr("Unknown"), "Unknown");
    EXPECT_EQ(XlateStr("Unknown"), "Unknown");
    // " Sommes" keeps its leading blank because rows() cuts only trailing ones, while XlateStr cut
    // both. "Tot" has no row of its own, as it was answered from the row of "Totals".
    EXPECT_EQ(folder.rows("FRENCH"), (Rows{{"Totals", " Sommes"}, {"Blank", ""}, {"Unknown", ""}}));
    EXPECT_EQ(xpp::select("FRENCH"), 0);
}

TEST(XlateStr, ATextTheLockedTableCannotTakeIsNotRecordedAndTheUserIsTold) {
    LanguageFolder folder("DBFNTX");
    SetXlateDB("FRENCH");
    // Creates the table with its first row and closes it again, so that there is a file to lock
    // below.
    EXPECT_EQ(XlateStr("First"), "First");
    std::string table;
    // The file is searched for by its upper-cased name, so the test does not depend on the case
    // the engine gives it.
    for (const auto& e : std::filesystem::directory_iterator(folder.dir.path()))
        if (xpp::upper(e.path().filename().string()) == "FRENCH.DBF") table = e.path().string();
    ASSERT_FALSE(table.empty());
    {
        // Held until the block ends. The text can still be looked up while the file is locked, but
        // no row can be appended.
        zytest::LockHolder holder(table, zytest::LockHolder::File);
        ASSERT_TRUE(holder.locked());
        GuiDriver::clearMessageBoxes();
        // The answer is queued before the call, because the box opens inside XlateStr and waits
        // there for a reply.
        GuiDriver::answerNextMessageBox("OK");
        EXPECT_EQ(XlateStr("Second"), "Second");
        const auto boxes = GuiDriver::messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text,
                  "Text not recorded in the language table FRENCH (locked by another user): Second");
        GuiDriver::clearMessageBoxes();
    }
    EXPECT_EQ(folder.rows("FRENCH"), (Rows{{"First", ""}}));
    EXPECT_EQ(xpp::select("FRENCH"), 0);
    // Both orders hold the one row.
    OpenXlateDB("FRENCH");
    EXPECT_EQ(xpp::ordKeyCount(1), 1u);
    EXPECT_EQ(xpp::ordKeyCount(2), 1u);
}

TEST(XlateConfirmBox, ShowsTheTranslationsAndAnswersWhatTheBoxAnswers) {
    LanguageFolder folder("FOXCDX");
    CreateXlateTable("FRENCH");
    folder.addRows("FRENCH", {{"Sure?", "Certain?"}, {"Erase", "Effacer"}});
    SetXlateDB("FRENCH");
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("No");
    // 7 is the box's own answer for No, passed through unchanged; only the text and the title are
    // replaced by their translations.
    EXPECT_EQ(XlateConfirmBox(nullptr, "Sure?", "Erase", xpp::MBOX_YESNO, xpp::MBOX_ICON_QUESTION), 7);
    GuiDriver::answerNextMessageBox("OK");
    // The text and the title are looked up separately: the unknown text is shown as given under
    // the translated title.
    XlateMsgBox("Unknown text", "Erase");
    const auto boxes = GuiDriver::messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Certain?");
    EXPECT_EQ(boxes[0].title, "Effacer");
    EXPECT_EQ(boxes[1].text, "Unknown text");
    EXPECT_EQ(boxes[1].title, "Effacer");
    GuiDriver::clearMessageBoxes();
}

TEST(XlateStr, ATableOpenInTheThreadStaysOpenWithItsOrder) {
    LanguageFolder folder("FOXCDX");
    SetXlateDB("FRENCH");
    OpenXlateDB("FRENCH");
    // TRANS is the order on the translations, whereas a lookup goes by the base text. XlateStr
    // therefore has to put this focus back for the last check to hold.
    xpp::ordSetFocus("TRANS");
    // Area 0 selects an unused area, so the table is open in the thread without being the current
    // one.
    xpp::dbSelectArea(0);
    const int area = xpp::select();
    EXPECT_EQ(XlateStr("Hello"), "Hello");
    EXPECT_EQ(xpp::select(), area);
    ASSERT_NE(xpp::select("FRENCH"), 0);
    xpp::dbSelectArea("FRENCH");
    EXPECT_EQ(xpp::ordSetFocus(), "TRANS");
}

}  // namespace
}  // namespace zy
