// "Set Scope/Filter" in a running editor, opened by F6 in the browse.
#include "app/getfields/xbp_get.h"
#include "platform/dbe/filter_functions.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/value/text.h"
#include "support/file_bytes.h"
#include "support/fixture_files.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"

#include <cctype>

using xpp::test::GuiDriver;

namespace {

// Works the scope and filter dialog with simulated clicks and keystrokes, then compares the
// table's scope, filter and record pointer with the rows the browse shows. The usual path is
// start, openDialog, pick to tick a box, type into the field it enables, and set to close the
// dialog. Table state is read inside inEditor lambdas and copied to locals for the checks. Where a
// message box is expected, old boxes are cleared and an answer is queued before the click that
// raises the box. Later fixtures apply the same steps to people tables under two engines and to
// filters that fail part way through a table.
constexpr int kF6 = xpp::KEY_F1 + 5;
constexpr const char* kTitle = "Set Scope/Filter";

class SetScopeTest : public zytest::EditorDialogTest {
  protected:
    // The caller picks the control class. A lookup that finds nothing is what pick guards against
    // with its null test.
    template <class T>
    std::shared_ptr<T> control(const xpp::XbpDialog& d, const std::string& caption) {
        return xpp::test::controlNamed<T>(d.drawingArea(), caption);
    }
    // An entry field of the dialog by its name: "TopScope", "BottomScope" or "Filter".
    std::shared_ptr<zy::XbpGet> field(const xpp::XbpDialog& d, const std::string& name) {
        return xpp::test::controlNamed<zy::XbpGet>(d.drawingArea(), name);
    }
    // Gives false when the box is missing, the click fails or the round trip through the editor
    // fails, so one ASSERT_TRUE covers the whole step. The empty inEditor call does no work of its
    // own; it is there to let the editor answer before the test goes on.
    bool pick(const xpp::XbpDialog& d, const std::string& caption) {
        auto c = control<xpp::XbpCheckBox>(d, caption);
        return c && GuiDriver::click(*c) && inEditor([] {});
    }
    bool type(zy::XbpGet& f, const std::string& text) {
        // The field is not clicked here: the wait relies on the dialog moving the focus to it once
        // its box is ticked, so pick has to come first. Typing before the focus arrives could send
        // the keys elsewhere.
        return GuiDriver::pumpUntil([&] { return f.hasInputFocus(); }) && GuiDriver::typeText(f, text) &&
               inEditor([] {});
    }
    bool set(const xpp::XbpDialog& d) {
        if (!click(d, "Set")) return false;
        // The click alone proves nothing about the outcome, so this waits until the titled dialog
        // is gone. A message that follows the closing is waited for separately by the tests that
        // expect one.
        return GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled(kTitle); }) && inEditor([] {});
    }
    // The names the browse shows, top to bottom.
    std::vector<std::string> shown() {
        std::vector<std::string> names;
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(inEditor([&] {
            for (int row = 1; row <= browse->rowsShown(); ++row) {
                const auto cells = browse->rowTexts(row);
                // Rows without a name are left out, so a page taller than the table adds no empty
                // strings. The padding is cut at the first blank ("SMITH     " gives "SMITH"),
                // which would also shorten a name with a blank inside it.
                if (cells.size() > 1 && !cells[1].empty())
                    names.push_back(cells[1].substr(0, cells[1].find(' ')));
            }
        }));
        return names;
    }
};

// In key order the names are ADAMS, BROWN, SANDS, SMITH, SYKES, TAYLOR. The scope S to SZ keeps
// the middle three, and the filter set in the second visit narrows those to SMITH.
TEST_F(SetScopeTest, StartAndEndValuesBoundTheOrderAndALowerCaseFilterIsSetUpperCased) {
    start(makeNames("T.DBF", {"ADAMS", "SMITH", "BROWN", "SANDS", "TAYLOR", "SYKES"}),
          [this] { xpp::ordCreate(data.file("T.NTX"), "T", "NAME"); });
    auto d = openDialog(kF6, kTitle);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->currentSize(), (xpp::Size{477, 251}));
    ASSERT_TRUE(pick(*d, "Start Value:"));
    ASSERT_TRUE(type(*field(*d, "TopScope"), "s"));
    ASSERT_TRUE(pick(*d, "End Value:"));
    // SZ sorts after SYKES and before TAYLOR, so the end value cuts off exactly one name.
    ASSERT_TRUE(type(*field(*d, "BottomScope"), "sz"));
    // The blank after the S shows that one character was entered, already in upper case, and that
    // the rest of the field is still padding.
    EXPECT_EQ(field(*d, "TopScope")->editBuffer().substr(0, 2), "S ");
    GuiDriver::screenshot(*d, GuiDriver::screenshotPath("scope_filter_dialog.png"));
    ASSERT_TRUE(set(*d));
    EXPECT_EQ(shown(), (std::vector<std::string>{"SANDS", "SMITH", "SYKES"}));

    d = openDialog(kF6, kTitle);
    ASSERT_TRUE(d);
    // The reopened dialog has to show the scope in force. Otherwise pressing Set for the filter
    // alone would drop the start value.
    EXPECT_TRUE(control<xpp::XbpCheckBox>(*d, "Start Value:")->getData());
    ASSERT_TRUE(pick(*d, "Filter:"));
    ASSERT_TRUE(type(*field(*d, "Filter"), "name = \"smith\""));
    ASSERT_TRUE(set(*d));
    std::string filter;
    std::uint32_t recno = 0;
    ASSERT_TRUE(inEditor([&] {
        filter = xpp::dbFilter();
        recno = xpp::recNo();
    }));
    // The first 14 characters are the whole expression, so blanks that follow it don't matter.
    EXPECT_EQ(filter.substr(0, 14), "NAME = \"SMITH\"");
    // SMITH was the second name given to makeNames. The record pointer must have moved onto a
    // record that passes the filter, which is also the one in the first row.
    EXPECT_EQ(recno, 2u);
    EXPECT_EQ(shown(), (std::vector<std::string>{"SMITH"}));
    EXPECT_EQ(browse->rowPos(), 1);
}

// Covers the caret after a mouse click: the field is empty, so a click far to the right must still
// put the first letter in the first position.
TEST_F(SetScopeTest, AClickIntoTheBlanksOfTheStartFieldTypesRightAfterItsText) {
    start(makeNames("T.DBF", {"ADAMS", "SMITH", "BROWN", "SANDS", "TAYLOR", "SYKES"}),
          [this] { xpp::ordCreate(data.file("T.NTX"), "T", "NAME"); });
    auto d = openDialog(kF6, kTitle);
    ASSERT_TRUE(d);
    ASSERT_TRUE(pick(*d, "Start Value:"));
    auto top = field(*d, "TopScope");
    // Waits for the field to be enabled, not focused, since the click below is what this test uses
    // to enter it.
    ASSERT_TRUE(top && GuiDriver::pumpUntil([&] { return top->isEnabled(); }));
    // A click far right into the empty field, then "M".
    const auto size = top->currentSize();
    ASSERT_TRUE(GuiDriver::clickAt(*top, {size.width * 3 / 4, size.height / 2}));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return top->hasInputFocus(); }));
    ASSERT_TRUE(inEditor([] {}));
    // This call names no control, so the key goes to whatever has the focus; that is why the focus
    // is awaited first.
    ASSERT_TRUE(GuiDriver::typeText("s"));
    ASSERT_TRUE(inEditor([] {}));
    // If the caret had stayed where the mouse hit, the buffer would begin with blanks instead of
    // S.
    EXPECT_EQ(top->editBuffer().substr(0, 2), "S ");
    // Clearing first makes the empty list checked after Set speak for this Set alone.
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");  // in case the scope finds nothing
    ASSERT_TRUE(set(*d));
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
    xpp::Value scope;
    // Scope 1 is the start value and scope 2 the end value, as the test that presets scope 2 and
    // finds "End Value:" ticked shows.
    ASSERT_TRUE(inEditor([&] { scope = xpp::dbScope(1); }));
    EXPECT_EQ(xpp::rtrim(scope.strOrEmpty()), "S");
    // No end value was chosen, so TAYLOR, which the first test cuts off, is in the list here.
    EXPECT_EQ(shown(), (std::vector<std::string>{"SANDS", "SMITH", "SYKES", "TAYLOR"}));
}

// No order is created here, which is what leaves the scope controls disabled while the filter can
// still be used.
TEST_F(SetScopeTest, AFilterThatMatchesNothingIsReportedAndRemoved) {
    start(makeNames("T.DBF", {"ADAMS", "SMITH"}));
    auto d = openDialog(kF6, kTitle);
    ASSERT_TRUE(d);
    // Natural order: neither scope value can be chosen.
    for (const char* caption : {"Start Value:", "End Value:"})
        EXPECT_FALSE(control<xpp::XbpCheckBox>(*d, caption)->isEnabled());
    EXPECT_FALSE(field(*d, "TopScope")->isEnabled());
    EXPECT_FALSE(field(*d, "BottomScope")->isEnabled());
    ASSERT_TRUE(pick(*d, "Filter:"));
    ASSERT_TRUE(type(*field(*d, "Filter"), "name = 'nobody'"));
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(set(*d));
    // The dialog can be gone before the message appears, so set returning true is not enough to
    // read the box.
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    EXPECT_EQ(GuiDriver::messageBoxes().back().text, "No records match filter");
    // Starts as a value that can't pass, so the comparison with the empty string holds only if the
    // lambda really stored the filter.
    std::string filter = "?";
    ASSERT_TRUE(inEditor([&] { filter = xpp::dbFilter(); }));
    EXPECT_EQ(filter, "");
    EXPECT_EQ(shown(), (std::vector<std::string>{"ADAMS", "SMITH"}));
}

// Start value ZZ lies above SMITH, the highest key. The end value C was in place beforehand, so
// the test also shows that a failed start value takes the existing end value with it.
TEST_F(SetScopeTest, AStartValueAboveEveryKeyIsReportedAndBothScopesAreRemoved) {
    start(makeNames("T.DBF", {"ADAMS", "SMITH", "BROWN"}), [this] {
        xpp::ordCreate(data.file("T.NTX"), "T", "NAME");
        xpp::dbSetScope(2, xpp::Value(std::string("C")));
    });
    auto d = openDialog(kF6, kTitle);
    ASSERT_TRUE(d);
    EXPECT_TRUE(control<xpp::XbpCheckBox>(*d, "End Value:")->getData());
    ASSERT_TRUE(pick(*d, "Start Value:"));
    ASSERT_TRUE(type(*field(*d, "TopScope"), "zz"));
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(set(*d));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    EXPECT_EQ(GuiDriver::messageBoxes().back().text, "No records fit scope");
    // Starts true so that a lambda that didn't run could not look like a cleared scope.
    bool scoped = true;
    ASSERT_TRUE(inEditor([&] { scoped = !xpp::dbScope(1).isNil() || !xpp::dbScope(2).isNil(); }));
    EXPECT_FALSE(scoped);
    // These names are in key order; record order would be ADAMS, SMITH, BROWN. The order therefore
    // outlives the removal of its scopes.
    EXPECT_EQ(shown(), (std::vector<std::string>{"ADAMS", "BROWN", "SMITH"}));
}

}  // namespace

// The people tables: mixed-case names ordered by Upper(NAME).
class SetScopeOnPeopleTest : public SetScopeTest {
  protected:
    struct Case {
        const char* engine;
        const char* table;
        // Memo and index files that must lie beside the table before it is opened.
        std::vector<const char*> companions;
    };
    // NAME of every record, as upper case, counted by the first letter it starts with in `letters`.
    static std::size_t namesStartingWith(const std::string& file, const std::string& letters) {
        const std::string b = zytest::readBytes(file);
        const auto u16 = [&](std::size_t at) {
            // Low byte first. The cast to an unsigned byte comes before the widening, because a
            // char of 0x80 or more may be negative and would fill the high bits. For example,
            // bytes 0x2C 0x01 give 44 + 256 = 300.
            return std::size_t(std::uint8_t(b[at])) | std::size_t(std::uint8_t(b[at + 1])) << 8;
        };
        // The DBF header holds the record count in bytes 4 to 7, the header length in 8 and 9 and
        // the record length in 10 and 11. Counting from the raw bytes gives a figure that doesn't
        // depend on the index under test.
        const std::size_t count = u16(4) | u16(6) << 16, header = u16(8), length = u16(10);
        std::size_t n = 0;
        for (std::size_t r = 0; r < count; ++r) {
            // Offset 1 skips the deletion flag and lands on the first field, so NAME has to be the
            // first field. Deleted records are counted too. The unsigned cast keeps toupper
            // defined for letters outside ASCII.
            const char first = char(std::toupper(static_cast<unsigned char>(b[header + r * length + 1])));
            if (letters.find(first) != std::string::npos) ++n;
        }
        return n;
    }
    // The first and last names of the table as it now stands, and the keys in its scope.
    struct Ends {
        std::string first, last;
        std::uint64_t keys = 0;
    };
    // Finds the limits by going to the top and bottom under the scope in force, then returns to
    // the record it started from so that the browse's position is not disturbed.
    Ends ends() {
        Ends e;
        EXPECT_TRUE(inEditor([&] {
            const std::uint32_t was = xpp::recNo();
            xpp::dbGoTop();
            // The order is on the upper-cased name while the field keeps its mixed case, so both
            // ends are folded before they are compared.
            e.first = xpp::upper(xpp::fieldGet(1).str());
            xpp::dbGoBottom();
            e.last = xpp::upper(xpp::fieldGet(1).str());
            e.keys = xpp::ordKeyCount();
            xpp::dbGoto(was);
        }));
        return e;
    }
    // Opens the dialog, types the start and end values ("" leaves the side at its table end), sets.
    void scope(const std::string& start, const std::string& end) {
        auto d = openDialog(kF6, kTitle);
        // A failed ASSERT leaves this helper only; the calling test runs on, and its own checks
        // then report the wrong scope.
        ASSERT_TRUE(d);
        // An empty side is picked explicitly, not skipped, because the previous call's value would
        // still be in force. Going from ("m", "") to ("", "b") needs the M removed.
        ASSERT_TRUE(pick(*d, start.empty() ? "Beginning of Table" : "Start Value:"));
        if (!start.empty()) {
            ASSERT_TRUE(type(*field(*d, "TopScope"), start));
        }
        ASSERT_TRUE(pick(*d, end.empty() ? "End of Table" : "End Value:"));
        if (!end.empty()) {
            ASSERT_TRUE(type(*field(*d, "BottomScope"), end));
        }
        GuiDriver::clearMessageBoxes();
        ASSERT_TRUE(set(*d));
        EXPECT_TRUE(GuiDriver::messageBoxes().empty());
    }
};

// All three names have five letters, so the key is the number 5 throughout and the typed "5" looks
// like a match. The refusal must come from the key's type, not from an empty result.
TEST_F(SetScopeTest, AScopeOnAKeyThatIsNotTextIsRefusedWithAMessage) {
    start(makeNames("T.DBF", {"ADAMS", "SMITH", "BROWN"}),
          [this] { xpp::ordCreate(data.file("L.NTX"), "L", "LEN(TRIM(NAME))"); });
    auto d = openDialog(kF6, kTitle);
    ASSERT_TRUE(d);
    ASSERT_TRUE(pick(*d, "Start Value:"));
    ASSERT_TRUE(type(*field(*d, "TopScope"), "5"));
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(set(*d));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    EXPECT_EQ(GuiDriver::messageBoxes().back().text, "Scope values are text: the key of order L is not text");
    bool scoped = true;
    ASSERT_TRUE(inEditor([&] { scoped = !xpp::dbScope(1).isNil(); }));
    EXPECT_FALSE(scoped);
    EXPECT_EQ(shown().size(), 3u);
}

// An end value of B has to take in names such as BROWN, which sort after the bare letter. The key
// counts are checked against the table's own bytes, for both engines.
TEST_F(SetScopeOnPeopleTest, TheTypedTextBoundsTheOrderAsAPrefixAtBothEnds) {
    const Case cases[] = {{"DBFNTX", "ntxpeople.dbf", {"ntxpeople.dbt", "ntxname.ntx"}},
                          {"DBFCDX", "cdxpeople.dbf", {"cdxpeople.fpt", "cdxpeople.cdx"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine);
        const std::string file = zytest::copyFixture(data, c.table);
        for (const char* companion : c.companions) zytest::copyFixture(data, companion);
        const bool ntx = std::string(c.engine) == "DBFNTX";
        start(
            file,
            [&] {
                if (ntx) {
                    // The NTX file is opened by name and chosen by number. The CDX file shares the
                    // table's base name and is opened with it, so there the order is chosen by its
                    // tag.
                    xpp::ordListAdd(data.file("ntxname.ntx"));
                    xpp::ordSetFocus(1);
                } else {
                    xpp::ordSetFocus("NAME");
                }
            },
            c.engine);
        // Taken before any scope is set, as the yardstick for a side that is later left open.
        const Ends whole = ends();
        scope("a", "b");
        Ends e = ends();
        EXPECT_EQ(e.first[0], 'A');
        EXPECT_EQ(e.last[0], 'B');
        EXPECT_EQ(e.keys, namesStartingWith(file, "AB"));
        // Holds because the scope has at least a page of names; a shorter result would leave rows
        // that shown() skips.
        EXPECT_EQ(shown().size(), std::size_t(browse->rowsShown()));
        scope("m", "");
        e = ends();
        EXPECT_EQ(e.first[0], 'M');
        EXPECT_EQ(e.last, whole.last);
        EXPECT_EQ(e.keys, namesStartingWith(file, "MNOPQRSTUVWXYZ"));
        scope("", "b");
        e = ends();
        EXPECT_EQ(e.first, whole.first);
        EXPECT_EQ(e.last[0], 'B');
        EXPECT_EQ(e.keys, namesStartingWith(file, "AB"));
        // Ends this editor before the next engine's turn calls start again.
        editor.reset();
    }
}

namespace {

// A filter is tried on one record when it is set; one that fails on a later record is met by the search
// for its first record, by a move of the browse or by a run over the table. Each stops there and tells the
// user which text failed and on which record; the program runs on and the table is as it was.
class FilterFailureTest : public zytest::EditorWithProgramHandlerTest {
  protected:
    // The table N.DBF with the names N001 .. N<count>, in a table window.
    void startNames(int count) {
        std::vector<std::string> names;
        for (int i = 1; i <= count; ++i) {
            // Adding 1000 and cutting the first digit pads with zeros: 7 becomes 1007, then 007,
            // giving N007. This works up to 999, and it keeps name order equal to record order.
            const std::string n = std::to_string(1000 + i);
            names.push_back("N" + n.substr(1));
        }
        file = makeNames("N.DBF", names);
        start(file);
        startSecond();
        // The reference for the later checks that a failing filter changed nothing in the file.
        before = zytest::readBytes(file);
    }
    // F6, "Filter:", the text typed, "Set"; every box that follows is answered OK.
    void setFilter(const std::string& text) {
        auto d = openDialog(kF6, kTitle);
        ASSERT_TRUE(d);
        auto box = xpp::test::controlNamed<xpp::XbpCheckBox>(d->drawingArea(), "Filter:");
        ASSERT_TRUE(box && GuiDriver::click(*box) && inEditor([] {}));
        auto filter = xpp::test::controlNamed<zy::XbpGet>(d->drawingArea(), "Filter");
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return filter->hasInputFocus(); }));
        ASSERT_TRUE(GuiDriver::typeText(*filter, text));
        GuiDriver::clearMessageBoxes();
        // Queued whether or not a box comes, so the same helper serves filters that are accepted
        // and filters that fail.
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(click(*d, "Set"));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled(kTitle); }));
        ASSERT_TRUE(inEditor([] {}));
    }
    // Trailing blanks are trimmed so that a padded filter text compares equal. The "?" start value
    // keeps an unread filter from passing as a removed one.
    std::string filterInForce() {
        std::string f = "?";
        EXPECT_TRUE(inEditor([&] { f = xpp::rtrim(xpp::dbFilter()); }));
        return f;
    }
    // Waits for a box, so calling it when none is due costs the full wait and fails the test. The
    // empty string then only keeps the return value defined.
    std::string lastBox() {
        EXPECT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
        const auto boxes = GuiDriver::messageBoxes();
        return boxes.empty() ? std::string() : boxes.back().text;
    }

    std::string file, before;
};

TEST_F(FilterFailureTest, AFilterFailingWhereTheFirstRecordIsSoughtOrWhereTheBrowseMovesIsNamedAndRemoved) {
    startNames(10);
    // A logical up to record 5, a text from record 6: the search for the first record passes record 6
    // when records 1 to 5 are left out, and the browse comes to it when they are shown.
    for (const char* text : {"IIF(RECNO()>5,'x',.F.)", "IIF(RECNO()>5,'x',.T.)"}) {
        SCOPED_TRACE(text);
        setFilter(text);
        EXPECT_EQ(
            lastBox(),
            "Can't evaluate expression (Filter) on record 6: Condition does not give a logical value. The "
            "filter is removed.");
        // An empty filter here is also what the second turn of the loop needs to start from.
        EXPECT_EQ(filterInForce(), "");
    }
    expectEverythingRuns();
    EXPECT_EQ(zytest::readBytes(file), before);
}

TEST_F(FilterFailureTest, AFilterFailingOnARecordARunOrTheLastPageComesToIsNamedWithTheRecord) {
    // The first pages pass; record 251 is a run's or the last page's.
    startNames(300);
    setFilter("IIF(RECNO()>250,'x',.T.)");
    // The whole text is upper-cased, the quoted x included. It is still a text and not a logical
    // value, so the failure on record 251 remains.
    EXPECT_EQ(filterInForce(), "IIF(RECNO()>250,'X',.T.)");
    // The streamed lastBox() is evaluated only when the check fails, so a pass doesn't wait for a
    // box.
    EXPECT_TRUE(GuiDriver::messageBoxes().empty()) << lastBox();

    // Bulk delete: the run stops before it deletes anything; the filter stays.
    auto d = openDialog(xpp::keyAlt('D'), "Bulk Delete Records");
    ASSERT_TRUE(d);
    GuiDriver::clearMessageBoxes();
    // Answers are used in order: two for the boxes before the run and one for the message that
    // stops it.
    for (const char* answer : {"OK", "Yes", "OK"}) GuiDriver::answerNextMessageBox(answer);
    ASSERT_TRUE(click(*d, "Delete"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Bulk Delete Records"); }));
    // The dialog closes before the last message is answered, so the boxes are waited out before
    // the text and the file are read.
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }));
    EXPECT_EQ(
        lastBox(),
        "Can't evaluate expression (Filter) on record 251: Condition does not give a logical value. The "
        "run stopped there.");
    EXPECT_EQ(zytest::readBytes(file), before);
    // A run only reports the failure and leaves the filter in force. The browse, tested next,
    // removes it, since it would meet the same record again when painting.
    EXPECT_EQ(filterInForce(), "IIF(RECNO()>250,'X',.T.)");

    // Ctrl+PgDn: the browse's last page comes to record 300 first.
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::KEY_CTRL_PGDN));
    EXPECT_EQ(
        lastBox(),
        "Can't evaluate expression (Filter) on record 300: Condition does not give a logical value. The "
        "filter is removed.");
    EXPECT_EQ(filterInForce(), "");
    expectEverythingRuns();
    EXPECT_EQ(zytest::readBytes(file), before);
}

}  // namespace

namespace {

// A filter that holds on every record of the scope and fails outside it: the scope is then widened or
// removed in the dialog, the filter kept. The filter is set again over the new rows and, failing there, is
// removed with a message; the program runs on.
TEST_F(FilterFailureTest, AScopeWidenedUnderAFilterThatFailsOutsideTheOldScopeRemovesTheFilterWithAMessage) {
    // Names run from N01 to N60 in step with the record numbers, so a scope on the name also
    // decides which record numbers the filter meets.
    std::vector<std::string> names;
    for (int i = 1; i <= 60; ++i) names.push_back("N" + std::to_string(100 + i).substr(1));
    file = makeNames("N.DBF", names);
    start(file, [this] { xpp::ordCreate(data.file("N.NTX"), "N", "NAME"); });
    startSecond();
    before = zytest::readBytes(file);
    const char* kFails =
        "Can't evaluate expression (Filter) on record 1: Condition does not give a logical value. "
        "The filter is removed.";
    // Both ways of widening bring record 1 into the scope: the empty value opens the start, and
    // n01 gives N01 to N05 while the end value stays.
    for (const char* widened : {"", "n01"}) {
        SCOPED_TRACE(std::string("start value \"") + widened + "\"");
        // The scope N05.. N05 (records 50 to 59) and a filter that fails on record 1 only.
        auto d = openDialog(kF6, kTitle);
        ASSERT_TRUE(d);
        // The prefix N05 at both ends fits the name of record 5 alone (100 + 5 gives 105, cut to
        // 05). RECNO()=1 is false there, so the filter gives .T. and can be set.
        for (const auto& [pickIt, name, text] : {std::tuple{"Start Value:", "TopScope", "n05"},
                                                 std::tuple{"End Value:", "BottomScope", "n05"}}) {
            auto box = xpp::test::controlNamed<xpp::XbpCheckBox>(d->drawingArea(), pickIt);
            ASSERT_TRUE(box && GuiDriver::click(*box) && inEditor([] {}));
            auto f = xpp::test::controlNamed<zy::XbpGet>(d->drawingArea(), name);
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return f->hasInputFocus(); }));
            ASSERT_TRUE(GuiDriver::typeText(*f, text) && inEditor([] {}));
        }
        auto box = xpp::test::controlNamed<xpp::XbpCheckBox>(d->drawingArea(), "Filter:");
        ASSERT_TRUE(box && GuiDriver::click(*box) && inEditor([] {}));
        auto filter = xpp::test::controlNamed<zy::XbpGet>(d->drawingArea(), "Filter");
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return filter->hasInputFocus(); }));
        ASSERT_TRUE(GuiDriver::typeText(*filter, "IIF(RECNO()=1,'x',.T.)"));
        GuiDriver::clearMessageBoxes();
        ASSERT_TRUE(click(*d, "Set"));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled(kTitle); }));
        ASSERT_TRUE(inEditor([] {}));
        // No answer was queued for this Set: the filter must be accepted without a message, or the
        // widening below would test nothing.
        ASSERT_TRUE(GuiDriver::messageBoxes().empty()) << lastBox();
        ASSERT_EQ(filterInForce(), "IIF(RECNO()=1,'X',.T.)");

        // The start value emptied ("Beginning of Table") or typed over with "n01"; the filter stays ticked.
        d = openDialog(kF6, kTitle);
        ASSERT_TRUE(d);
        // True for a text with at least one character; the empty string starts with its
        // terminator.
        if (*widened) {
            auto value = xpp::test::controlNamed<xpp::XbpCheckBox>(d->drawingArea(), "Start Value:");
            ASSERT_TRUE(value && GuiDriver::click(*value) && inEditor([] {}));
            auto top = xpp::test::controlNamed<zy::XbpGet>(d->drawingArea(), "TopScope");
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return top->hasInputFocus(); }));
            ASSERT_TRUE(GuiDriver::typeText(*top, widened) && inEditor([] {}));
        } else {
            auto beginning =
                xpp::test::controlNamed<xpp::XbpCheckBox>(d->drawingArea(), "Beginning of Table");
            ASSERT_TRUE(beginning && GuiDriver::click(*beginning) && inEditor([] {}));
        }
        GuiDriver::clearMessageBoxes();
        // Two answers for one expected message: if it were told twice, the second box would be
        // closed as well and the count below would show it, instead of the test hanging on an open
        // box.
        GuiDriver::answerNextMessageBox("OK");
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(click(*d, "Set"));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled(kTitle); }));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }));
        ASSERT_TRUE(inEditor([] {}));
        EXPECT_EQ(lastBox(), kFails);
        EXPECT_EQ(GuiDriver::messageBoxes().size(), 1u) << "told once";
        EXPECT_EQ(filterInForce(), "");
        expectEverythingRuns();
        EXPECT_EQ(zytest::readBytes(file), before);
        // The end value N05 outlives the filter's removal, so the scope is cleared to let the next
        // turn begin on the whole table.
        ASSERT_TRUE(inEditor([] { xpp::dbClearScope(255); }));
    }
}

}  // namespace
