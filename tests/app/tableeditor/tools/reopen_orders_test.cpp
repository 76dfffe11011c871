// Every command that closes a table and opens it again in its window (modify structure, pack, zap, reindex,
// tag removal) and the import into the focused table: afterwards every order file that was open is open
// again, by its full path, with the same controlling order, and later writes keep each of them in step.
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <sstream>

#include "app/tableeditor/browse/structure_editor.h"
#include "app/tableeditor/tools/index_manager.h"
#include "platform/macro/compile.h"
#include "platform/sys/settings.h"
#include "platform/value/convert.h"
#include "support/fixture_files.h"
#include "tests/app/tableeditor/tools/tool_dialog_fixture.h"

using xpp::Value;
using xpp::test::GuiDriver;

namespace {

// Drives a real editor window through one closing-and-reopening command per parameter and compares
// its open orders before and after. The test body opens the table with at least two order files,
// takes a snapshot in the editor's thread, runs the command through keys, toolbar buttons and
// dialogs, then takes a second snapshot. Last it changes and appends records and seeks their keys
// order by order, which shows whether the reopened files are still maintained. The snapshot has to
// come before the command, and the message box records are cleared first because the helpers wait
// on their number.
enum class Command { Modify, Pack, Zap, Reindex, DestroyTag, Import };
enum class Kind { Ntx, Cdx };

struct Case {
    Command command;
    Kind setup;
};

// Builds the readable case name, such as "Pack_Cdx". The names are indexed by the enumerator's
// value, so the array must stay in the order of Command. The text also becomes the test's name
// suffix, where googletest takes letters, digits and underscores and wants each name unique.
std::ostream& operator<<(std::ostream& os, const Case& c) {
    static const char* names[] = {"Modify", "Pack", "Zap", "Reindex", "DestroyTag", "Import"};
    return os << names[int(c.command)] << (c.setup == Kind::Ntx ? "_Ntx" : "_Cdx");
}

// What the window's area has open.
struct Orders {
    std::vector<std::string> bags;  // each order file once, by full path, in order
    // One entry for each order, so tags[n - 1] is order n; a CDX file with several tags gives
    // several entries but one bag.
    std::vector<std::string> tags;
    std::string controlling;
    std::string status;
};

// Keys are compared as text, so that one comparison serves character, numeric and date keys alike.
std::string keyText(const Value& v) {
    return xpp::var2char(v);
}

class ReopenOrdersTest : public zytest::ToolDialogTest, public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        ToolDialogTest::SetUp();
        // The program's error handler, as a user's "Cancel" answers it: counted, then a break.
        xpp::setDefaultErrorBlock(xpp::makeBlock([this](std::span<const Value> a) -> Value {
            ++errors;
            xpp::breakWith(a.empty() ? Value() : a[0]);
        }));
        GuiDriver::clearMessageBoxes();
    }
    // The base class winds down first, while the block is still installed; the block holds `this`,
    // so it has to be replaced before the test object goes away.
    void TearDown() override {
        ToolDialogTest::TearDown();
        xpp::setDefaultErrorBlock(Value());
    }

    // ntxpeople with two NTX files the user opened, the CODE order controlling; or cdxpeople with its
    // structural CDX and a second CDX file of its own, whose tag controls.
    void startTable(Kind setup) {
        if (setup == Kind::Ntx) {
            zytest::copyFixture(data, "ntxpeople.dbt");
            zytest::copyFixture(data, "ntxname.ntx");
            zytest::copyFixture(data, "ntxcode.ntx");
            const std::string file = zytest::copyFixture(data, "ntxpeople.dbf");
            start(file, [&] {
                xpp::ordListAdd(data.file("ntxname.ntx"));
                xpp::ordListAdd(data.file("ntxcode.ntx"));
                // Focus goes by number here, so ntxcode.ntx has to be the second file added.
                xpp::ordSetFocus(2);
            });
            return;
        }
        zytest::copyFixture(data, "cdxpeople.fpt");
        zytest::copyFixture(data, "cdxpeople.cdx");
        const std::string file = zytest::copyFixture(data, "cdxpeople.dbf");
        {
            // The second CDX is built with the table opened unshared in an area of its own, and
            // that area is closed again before start() opens the table for the window.
            zytest::AreasClosed closeAll;
            ASSERT_TRUE(xpp::dbUseArea(true, "DBFCDX", file, "MAKE", false));
            // The key uses both fields that writeThenSeekEveryOrder changes, so this order has to
            // move the record: CODE 78 and NAME "Changed" give a key that begins "   78CHANGED".
            xpp::ordCreate(data.file("extra.cdx"), "CODENAME", "STR(CODE,5)+UPPER(NAME)");
            xpp::dbCloseArea();
        }
        start(
            file,
            [&] {
                xpp::ordListAdd(data.file("extra.cdx"));
                // Focus goes by name, because the tag's number depends on how many tags the
                // structural CDX puts before it.
                xpp::ordSetFocus("CODENAME");
            },
            "DBFCDX");
    }

    Orders orders() {
        Orders o;
        EXPECT_TRUE(inEditor([&] {
            // The ord functions work on the selected area, so a command that left another area
            // selected would otherwise have the wrong table's orders read here.
            EXPECT_EQ(xpp::select(), window->area);
            for (int n = 1; n <= xpp::ordCount(); ++n) {
                // Normalizing makes two spellings of one path equal: "dir/./extra.cdx" and
                // "dir/extra.cdx" count as the same file.
                const std::string bag = std::filesystem::path(xpp::ordBagPath(n)).lexically_normal().string();
                if (std::find(o.bags.begin(), o.bags.end(), bag) == o.bags.end()) o.bags.push_back(bag);
                o.tags.push_back(xpp::ordName(n));
            }
            // Called without an argument, ordSetFocus reports the controlling order and leaves it
            // as it is.
            o.controlling = xpp::ordSetFocus();
            o.status = window->statusText();
        }));
        return o;
    }

    // Presses a key in the browse with the answers to the boxes it brings.
    void pressInBrowse(int key, const std::vector<std::string>& answers) {
        // The answers are queued before the key is pressed, since the boxes come up while the
        // command is already running.
        for (const auto& a : answers) GuiDriver::answerNextMessageBox(a);
        ASSERT_TRUE(GuiDriver::focus(*browse));
        ASSERT_TRUE(GuiDriver::pressKey(*browse, key));
        // This counts every box recorded since the last clearMessageBoxes, so a caller must start
        // from an empty record or the wait ends too early.
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::messageBoxes().size() >= answers.size(); }));
        ASSERT_TRUE(inEditor([] {}));
    }
    // Gives null after a recorded failure if no such dialog appears in time; callers assert on the
    // result before using it.
    std::shared_ptr<xpp::XbpDialog> waitFor(const std::string& title) {
        std::shared_ptr<xpp::XbpDialog> d;
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return (d = GuiDriver::dialogTitled(title)) != nullptr; }));
        return d;
    }
    // Toolbar captions may be something other than numbers, so the type is tested before the
    // value. A missing dialog or one of another class both come back as null, because the cast
    // passes null through.
    std::shared_ptr<zy::tools::IndexManager> openManager() {
        auto button = xpp::test::findControl<xpp::XbpPushButton>(editor->main->oToolBar, [](const auto& b) {
            return b.caption.isNumber() && b.caption.num() == 206;
        });
        EXPECT_TRUE(button && GuiDriver::click(*button));
        return std::dynamic_pointer_cast<zy::tools::IndexManager>(waitFor("Table Index Options"));
    }
    void clickAndAnswer(const xpp::XbpDialog& d, const std::string& caption,
                        const std::vector<std::string>& answers) {
        for (const auto& a : answers) GuiDriver::answerNextMessageBox(a);
        ASSERT_TRUE(click(d, caption));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::messageBoxes().size() >= answers.size(); }));
        ASSERT_TRUE(inEditor([] {}));
    }

    // NAME one longer, through the toolbar's "Modify table structure".
    void modify() {
        auto button = xpp::test::findControl<xpp::XbpPushButton>(editor->main->oToolBar, [](const auto& b) {
            return b.caption.isNumber() && b.caption.num() == 208;
        });
        ASSERT_TRUE(button && GuiDriver::click(*button));
        const auto d = waitFor("Modify Table Structure");
        ASSERT_TRUE(d);
        const auto stru = std::dynamic_pointer_cast<zy::StructureEditor>(d);
        ASSERT_TRUE(stru);
        ASSERT_TRUE(inEditor([&] {
            // The length is set in the editor's own row data instead of being typed, so the browse
            // is refreshed afterwards to show what "Modify" will act on. Names are trimmed because
            // they may carry trailing blanks.
            for (auto& row : stru->rows)
                if (xpp::rtrim(row.name) == "NAME") row.len = 22;
            xpp::test::findControl<xpp::XbpBrowse>(stru->drawingArea())->refreshAll().forceStable();
        }));
        clickAndAnswer(*d, "Modify", {"Yes"});
        ASSERT_TRUE(click(*d, "Close"));
    }
    void reindex() {
        const auto m = openManager();
        ASSERT_TRUE(m);
        clickAndAnswer(*m, "Reindex", {"Yes", "OK"});
        ASSERT_TRUE(click(*m, "Exit"));
    }
    // Destroys the structural tag DAT.
    void destroyTag() {
        const auto m = openManager();
        ASSERT_TRUE(m);
        // List items count from 1, so 0 is free to mean that DAT was not found.
        int row = 0;
        ASSERT_TRUE(inEditor([&] {
            for (int i = 1; i <= m->oOrdList->numItems(); ++i)
                if (m->oOrdList->getItem(i) == "DAT") row = i;
        }));
        ASSERT_GT(row, 0);
        ASSERT_TRUE(GuiDriver::markListItems(*m->oOrdList, {row}));
        clickAndAnswer(*m, "Destroy", {"Yes"});
        ASSERT_TRUE(click(*m, "Exit"));
    }
    // Two records of a table of the same fields, all fields chosen.
    void import() {
        const std::string source = data.file("SRC.DBF");
        zytest::makeTable(
            source,
            {{"NAME", "C", 20, 0},
             {"AMOUNT", "N", 12, 2},
             {"DAT", "D", 8, 0},
             {"FLAG", "L", 1, 0},
             {"CODE", "N", 5, 0}},
            {{Value("Imported one"), Value(3.5), Value(xpp::Date{2460100}), Value(true), Value(60)},
             {Value("Imported two"), Value(4.5), Value(xpp::Date{2460101}), Value(true), Value(61)}});
        // The question and the file dialog both come up before openDialog returns, so their
        // answers must be waiting when the key is pressed.
        GuiDriver::answerNextMessageBox("Yes");
        GuiDriver::answerNextFileDialog({source});
        auto engines = openDialog(xpp::keyAlt('A'), source);
        ASSERT_TRUE(engines);
        ASSERT_TRUE(click(*engines, "Open"));
        const auto d = waitFor("Import Data From " + source);
        ASSERT_TRUE(d);
        // One click for each of the five fields in the source table.
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(click(*d, ">"));
        // The box answered while opening the import is still on record. Left there, it would make
        // the count 2 as soon as the first import box showed, ending the wait for two boxes early,
        // and boxTexts() would return three texts. Clearing also drops unused answers, so it must
        // come before clickAndAnswer queues new ones.
        GuiDriver::clearMessageBoxes();
        clickAndAnswer(*d, "Import", {"Yes", "OK"});
        EXPECT_EQ(boxTexts(),
                  (std::vector<std::string>{"Import data for selected fields?", "Finished importing"}));
        ASSERT_TRUE(closeDialog(*d));
    }
    // Clears the box records before any command, because the helpers wait for as many records as
    // they gave answers: Pack and Zap each need three.
    void run(Command c) {
        GuiDriver::clearMessageBoxes();
        switch (c) {
            case Command::Modify:
                return modify();
            case Command::Pack:
                return pressInBrowse(xpp::keyAlt('K'), {"Yes", "Yes", "OK"});
            case Command::Zap:
                return pressInBrowse(xpp::keyAlt('Z'), {"Yes", "Yes", "OK"});
            case Command::Reindex:
                return reindex();
            case Command::DestroyTag:
                return destroyTag();
            case Command::Import:
                return import();
        }
    }

    // Changes NAME and CODE of the first record that is not deleted and appends one record; then, in every
    // order, a seek of each record's key lands on it (a record its order's FOR leaves out excepted), and a
    // seek of the changed record's old key does not.
    void writeThenSeekEveryOrder() {
        ASSERT_TRUE(inEditor([&] {
            const Value hidden = xpp::set(xpp::SET_DELETED);
            // With deleted records hidden, seeks and skips would pass over them; the user's
            // setting is put back at the end.
            xpp::set(xpp::SET_DELETED, Value("OFF"));
            const int control = xpp::ordNumber();
            // Order 0 is record order. The order files stay open and are still updated by the
            // writes that follow.
            xpp::ordSetFocus(0);
            // Record numbers start at 1, so 0 means that no record was changed. After Zap
            // lastRec() is 0, the loop does not run, and only the appended record is checked.
            std::uint32_t changed = 0;
            for (std::uint32_t r = 1; r <= xpp::lastRec() && changed == 0; ++r) {
                xpp::dbGoto(r);
                // FLAG must be true as well, so a record that is merely undeleted is not enough.
                if (!xpp::deleted() && xpp::fieldGet(xpp::fieldPos("FLAG")).log()) changed = r;
            }
            std::vector<Value> oldKeys;
            if (changed != 0) {
                // The old keys must be evaluated before the fields are written, while the record
                // is still current. oldKeys[n - 1] belongs to order n.
                for (int n = 1; n <= xpp::ordCount(); ++n)
                    oldKeys.push_back(xpp::compile(xpp::ordKey(n))->eval({}));
                ASSERT_TRUE(xpp::dbRLock(changed));
                xpp::fieldPut(xpp::fieldPos("NAME"), Value("Changed"));
                xpp::fieldPut(xpp::fieldPos("CODE"), Value(78));
                xpp::dbCommit();
                xpp::dbUnlockAll();
            }
            // A successful append leaves the new record current and locked, so its fields can be
            // written without a separate dbRLock.
            ASSERT_TRUE(xpp::dbAppend());
            xpp::fieldPut(xpp::fieldPos("NAME"), Value("Appended"));
            xpp::fieldPut(xpp::fieldPos("AMOUNT"), Value(1.25));
            xpp::fieldPut(xpp::fieldPos("DAT"), Value(xpp::Date{2460200}));
            xpp::fieldPut(xpp::fieldPos("FLAG"), Value(true));
            xpp::fieldPut(xpp::fieldPos("CODE"), Value(77));
            xpp::dbCommit();
            xpp::dbUnlockAll();
            const std::uint32_t appended = xpp::recNo();

            for (int n = 1; n <= xpp::ordCount(); ++n) {
                SCOPED_TRACE("order " + xpp::ordName(n) + " of " + xpp::ordBagPath(n));
                const auto key = xpp::compile(xpp::ordKey(n));
                const std::string forText = xpp::ordFor(n);
                // From here dbSeek and dbSkip follow order n, while `key` is evaluated on
                // whichever record is current.
                xpp::ordSetFocus(n);
                // Whether a seek of `k` finds record `r` among the records of that key.
                const auto finds = [&](const std::string& k, std::uint32_t r) {
                    xpp::dbGoto(r);
                    const Value v = key->eval({});
                    if (keyText(v) != k) return false;
                    // A seek lands on the first record with the key, and others may share it. The
                    // loop walks through these duplicates until it meets `r`, the key changes or
                    // the file ends; only the first of these counts as found.
                    if (!xpp::dbSeek(v)) return false;
                    while (!xpp::eof() && keyText(key->eval({})) == k && xpp::recNo() != r) xpp::dbSkip();
                    return !xpp::eof() && xpp::recNo() == r;
                };
                for (const std::uint32_t r : {changed, appended}) {
                    if (r == 0) continue;
                    xpp::dbGoto(r);
                    // A record that fails the FOR condition has no entry in this order, so a seek
                    // for it proves nothing.
                    if (!forText.empty() && !xpp::compile(forText)->eval({}).log()) continue;
                    EXPECT_TRUE(finds(keyText(key->eval({})), r)) << "record " << r;
                }
                if (changed != 0) {
                    xpp::dbGoto(changed);
                    const std::string now = keyText(key->eval({}));
                    const Value& old = oldKeys[std::size_t(n - 1)];
                    // An order that uses neither NAME nor CODE keeps its key, and the old key then
                    // rightly finds the record. Otherwise other records may still hold the old
                    // key, so a hit is no failure in itself; each record under that key is checked
                    // not to be the changed one.
                    if (keyText(old) != now && xpp::dbSeek(old)) {
                        while (!xpp::eof() && keyText(key->eval({})) == keyText(old)) {
                            EXPECT_NE(xpp::recNo(), changed) << "the old key still names the record";
                            xpp::dbSkip();
                        }
                    }
                }
            }
            xpp::ordSetFocus(control);
            xpp::set(xpp::SET_DELETED, hidden);
        }));
    }

    // Atomic because the error block can run in the editor's thread while the test reads the count
    // from its own.
    std::atomic<int> errors{0};
};

TEST_P(ReopenOrdersTest, EveryOrderFileComesBackWithItsControllingOrderAndFollowsLaterWrites) {
    const Case c = GetParam();
    startTable(c.setup);
    const Orders before = orders();
    // With a single order file, a command that reopened just one of several would go unnoticed.
    ASSERT_GE(before.bags.size(), 2u);
    run(c.command);
    // The block counts before it breaks, so an error that a command recovers from quietly still
    // fails the test.
    EXPECT_EQ(errors.load(), 0);
    const Orders after = orders();
    // Compares the sequence as well as the set of files; destroying DAT must leave its CDX open
    // too.
    EXPECT_EQ(after.bags, before.bags);
    if (c.command == Command::DestroyTag) {
        std::vector<std::string> left = before.tags;
        left.erase(std::find(left.begin(), left.end(), "DAT"));
        EXPECT_EQ(after.tags, left);
        EXPECT_EQ(after.controlling, left.front());  // order 1 controls after a tag is destroyed
    } else {
        EXPECT_EQ(after.tags, before.tags);
        EXPECT_EQ(after.controlling, before.controlling);
        // The window's status text is checked apart from the area's state, since the right order
        // could control while the text still named another.
        EXPECT_NE(after.status.find("TAG: " + before.controlling), std::string::npos) << after.status;
    }
    writeThenSeekEveryOrder();
}

// Six commands with two setups would give twelve cases; DestroyTag runs on CDX alone, since DAT is
// a tag of the structural CDX, which leaves eleven.
INSTANTIATE_TEST_SUITE_P(Commands, ReopenOrdersTest,
                         ::testing::Values(Case{Command::Modify, Kind::Ntx}, Case{Command::Modify, Kind::Cdx},
                                           Case{Command::Pack, Kind::Ntx}, Case{Command::Pack, Kind::Cdx},
                                           Case{Command::Zap, Kind::Ntx}, Case{Command::Zap, Kind::Cdx},
                                           Case{Command::Reindex, Kind::Ntx},
                                           Case{Command::Reindex, Kind::Cdx},
                                           Case{Command::DestroyTag, Kind::Cdx},
                                           Case{Command::Import, Kind::Ntx},
                                           Case{Command::Import, Kind::Cdx}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::ostringstream os;
                             os << info.param;
                             return os.str();
                         });

}  // namespace
