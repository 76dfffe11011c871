// Every text a user types into a dialog's field, once mistyped and once failing only on record 6 of 10, run
// by the program with its own error handler in a process of its own: the user is told which field failed
// (and where), the tables are as they were or consistent, and the program runs on.
#include <cstdlib>
#include <filesystem>

#include "app/common/error_sys.h"
#include "app/common/magic_help_label.h"
#include "app/tableeditor/tools/index_create.h"
#include "app/tableeditor/tools/index_manager.h"
#include "platform/value/convert.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "tests/app/tableeditor/tools/tool_dialog_fixture.h"

using xpp::test::GuiDriver;

namespace {

// The dialogs, by the key or button that opens them.
enum class Dialog { Replace, Delete, Recall, Locate, Export, Import, Statistics, Index };

struct Case {
    Dialog dialog;
    const char* field;     // the entry's name in the dialog
    const char* text;      // what the user types there
    const char* expected;  // how the message the user gets begins
};

constexpr const char* kLate = "IIF(RECNO()>5,'x',.T.)";  // a logical up to record 5, a text from record 6
constexpr const char* kLateKey = "IIF(RECNO()>5,NAMEX,NAME)";

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {Dialog::Replace, "With", "'Atlantis", "Can't evaluate expression (With)"},
        {Dialog::Replace, "With", "NAMEX", "Can't evaluate expression (With)"},
        {Dialog::Replace, "For", "NAME = = 'A'", "Can't evaluate expression (For)"},
        {Dialog::Replace, "For", kLate, "Can't evaluate expression (For) on record 6"},
        {Dialog::Replace, "While", "NAME >", "Can't evaluate expression (While)"},
        {Dialog::Replace, "While", kLate, "Can't evaluate expression (While) on record 6"},
        {Dialog::Delete, "For", "QTY > > 1", "Can't evaluate expression (For)"},
        {Dialog::Delete, "For", kLate, "Can't evaluate expression (For) on record 6"},
        {Dialog::Delete, "While", kLate, "Can't evaluate expression (While) on record 6"},
        {Dialog::Recall, "For", "QTYY > 1", "Can't evaluate expression (For)"},
        {Dialog::Recall, "For", kLate, "Can't evaluate expression (For) on record 6"},
        {Dialog::Locate, "For", "NAME = = 'A'", "Can't evaluate expression (For)"},
        {Dialog::Locate, "For", "IIF(RECNO()>5,'x',.F.)", "Can't evaluate expression (For) on record 6"},
        {Dialog::Locate, "While", kLate, "Can't evaluate expression (While) on record 6"},
        {Dialog::Export, "For", "QTY +", "Can't evaluate expression (For)"},
        {Dialog::Export, "For", kLate, "Can't evaluate expression (For) on record 6"},
        {Dialog::Export, "While", kLate, "Can't evaluate expression (While) on record 6"},
        {Dialog::Import, "For", "QTY +", "Can't evaluate expression (For)"},
        {Dialog::Import, "For", kLate, "Can't evaluate expression (For) on record 6"},
        {Dialog::Import, "While", kLate, "Can't evaluate expression (While) on record 6"},
        {Dialog::Statistics, "For", "QTY +", "Can't evaluate expression (For)"},
        {Dialog::Statistics, "For", kLate, "Can't evaluate expression (For) on record 6"},
        {Dialog::Statistics, "While", kLate, "Can't evaluate expression (While) on record 6"},
        {Dialog::Index, "Index Key", "NAME +", "Can't evaluate expression (Key)"},
        {Dialog::Index, "Index Key", kLateKey, "Can't evaluate expression (Key) on record 6"},
        {Dialog::Index, "For", "QTY +", "Can't evaluate expression (For)"},
        {Dialog::Index, "For", kLate, "Can't evaluate expression (For) on record 6"},
    };
    return all;
}

// The table window on T.DBF (NAME C 10 "A".."J", QTY N 5 1..10) with the program's own error handler.
class TypedInput : public zytest::ToolDialogTest {
  public:
    void TestBody() override {}

    void run(const Case& c) {
        SetUp();
        GuiDriver::clearMessageBoxes();
        zy::ErrorSys();
        drive(c);
        TearDown();
        xpp::errorBlock(previous);
        xpp::setDefaultErrorBlock(xpp::Value());
    }

  private:
    static std::vector<std::vector<xpp::Value>> letters() {
        std::vector<std::vector<xpp::Value>> recs;
        for (int i = 1; i <= 10; ++i)
            recs.push_back({xpp::Value(std::string(1, char('A' + i - 1))), xpp::Value(i)});
        return recs;
    }
    std::string makeLetters(const std::string& name) {
        const std::string file = data.file(name);
        zytest::makeTable(file, {{"NAME", "C", 10, 0}, {"QTY", "N", 5, 0}}, letters());
        return file;
    }
    static bool late(const Case& c) {
        return std::string(c.expected).find(" on record ") != std::string::npos;
    }

    // Types the text into its field (over what it holds) and waits until the dialog has it.
    void enter(const xpp::XbpDialog& d, const Case& c) {
        if (c.dialog == Dialog::Index) {
            // Typed: the dialog enables "Create" after the keys that give it a key.
            const auto& create = dynamic_cast<const zy::tools::CreateIndexDialog&>(d);
            const bool key = std::string(c.field) == "Index Key";
            ASSERT_TRUE(GuiDriver::typeText(*create.oIndexKey, key ? c.text : "NAME"));
            if (!key) {
                ASSERT_TRUE(GuiDriver::typeText(*create.oForCond, c.text));
            }
            ASSERT_TRUE(inEditor([] {}));
            return;
        }
        const auto sle = get<xpp::XbpSle>(d, c.field);
        ASSERT_TRUE(sle);
        xpp::test::typeInto(*sle, c.text);
    }

    // Opens the case's dialog, enters the text, runs the dialog's action with the answers a user gives, and
    // checks what the user was told and what is on disk.
    void drive(const Case& c) {
        const std::string file = makeLetters("T.DBF");
        const std::string source = makeLetters("S.DBF");
        start(file);
        ASSERT_TRUE(GuiDriver::focus(*browse));
        const std::string before = zytest::readBytes(file);
        std::string title, button;
        std::vector<std::string> answers;
        switch (c.dialog) {
            case Dialog::Replace:
                title = "Bulk Replace Data", button = "Replace", answers = {"Yes"};
                break;
            case Dialog::Delete:
                title = "Bulk Delete Records", button = "Delete", answers = {"Yes"};
                break;
            case Dialog::Recall:
                title = "Bulk Recall Records", button = "Recall", answers = {"Yes"};
                break;
            case Dialog::Locate:
                title = "Locate Records", button = "Locate";
                break;
            case Dialog::Export:
                title = "Export Data", button = "Export", answers = {"Yes"};
                GuiDriver::answerNextMessageBox("Yes");  // "Copy records to a new file?"
                break;
            case Dialog::Import:
                title = "Import Data From " + source, button = "Import", answers = {"Yes"};
                GuiDriver::answerNextMessageBox("Yes");  // "Append records to this table?"
                GuiDriver::answerNextFileDialog({source});
                break;
            case Dialog::Statistics:
                title = "Math Functions", button = "Calculate", answers = {"Yes"};
                break;
            case Dialog::Index:
                title = "Create Index", button = "Create";
                break;
        }
        std::shared_ptr<xpp::XbpDialog> d;
        switch (c.dialog) {
            case Dialog::Replace:
                d = openDialog(xpp::keyAlt('R'), title);
                ASSERT_TRUE(d);
                xpp::test::typeInto(*get<xpp::XbpSle>(*d, "With"), "'Z'");
                break;
            case Dialog::Delete:
                d = openDialog(xpp::keyAlt('D'), title);
                break;
            case Dialog::Recall:
                d = openDialog(xpp::keyAlt('U'), title);
                break;
            case Dialog::Locate: {
                d = openDialog(xpp::keyAlt('L'), title);
                ASSERT_TRUE(d);
                const auto count = get<xpp::XbpSpinbutton>(*d, "Count");
                ASSERT_TRUE(inEditor([&] { count->setData(9); }));
                if (std::string(c.field) == "While") setText(*d, "For", "NAME = 'Z'");
                break;
            }
            case Dialog::Export:
            case Dialog::Import:
                if (c.dialog == Dialog::Export) {
                    d = openDialog(xpp::keyAlt('C'), title);
                } else {
                    auto engines = openDialog(xpp::keyAlt('A'), source);
                    ASSERT_TRUE(engines);
                    ASSERT_TRUE(click(*engines, "Open"));
                    ASSERT_TRUE(GuiDriver::pumpUntil(
                        [&] { return (d = GuiDriver::dialogTitled(title)) != nullptr; }));
                }
                ASSERT_TRUE(d);
                ASSERT_TRUE(click(*d, ">>"));
                break;
            case Dialog::Statistics:
                d = openDialog(xpp::keyAlt('M'), title);
                break;
            case Dialog::Index: {
                std::shared_ptr<xpp::XbpPushButton> options;
                for (const auto& b : editor->main->oToolBar->childList())
                    if (auto p = std::dynamic_pointer_cast<xpp::XbpPushButton>(b))
                        if (auto l = p->helpLink.as<zy::MagicHelpLabel>(); l && l->getID() == "Index options")
                            options = p;
                ASSERT_TRUE(options && GuiDriver::click(*options));
                std::shared_ptr<xpp::XbpDialog> m;
                ASSERT_TRUE(GuiDriver::pumpUntil(
                    [&] { return (m = GuiDriver::dialogTitled("Table Index Options")) != nullptr; }));
                ASSERT_TRUE(click(*m, "New"));
                ASSERT_TRUE(
                    GuiDriver::pumpUntil([&] { return (d = GuiDriver::dialogTitled(title)) != nullptr; }));
                GuiDriver::answerNextFileDialog({data.file("X.NTX")});
                break;
            }
        }
        ASSERT_TRUE(d) << title;
        enter(*d, c);
        if (!late(c)) answers.clear();  // a text that does not compile is told before any question
        if (c.dialog == Dialog::Export && late(c)) GuiDriver::answerNextFileDialog({data.file("OUT.DBF")});
        GuiDriver::clearMessageBoxes();  // the records, and the answers not used
        for (const auto& a : answers) GuiDriver::answerNextMessageBox(a);
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(click(*d, button));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }));
        ASSERT_TRUE(inEditor([] {}));

        // The last box told which field failed, and where; the program's error box never showed.
        const auto boxes = GuiDriver::messageBoxes();
        ASSERT_FALSE(boxes.empty());
        for (const auto& b : boxes) EXPECT_NE(b.title, "Xbase++ Error Message") << b.text;
        EXPECT_EQ(boxes.back().text.substr(0, std::string(c.expected).size()), c.expected)
            << boxes.back().text;
        EXPECT_EQ(boxes.size(), answers.size() + 1);

        // The editor runs on and its table is as it was: the failing passes stop before they write, and an
        // import that stopped has added at most the records before the failing one, whole.
        EXPECT_TRUE(editor->running());
        EXPECT_TRUE(inEditor([] {}));
        if (c.dialog == Dialog::Import) {
            const auto t = readTable(file, "DBFNTX");
            EXPECT_GE(t.rows.size(), 10u);
            EXPECT_LE(t.rows.size(), 15u);
            for (std::size_t r = 10; r < t.rows.size(); ++r)
                EXPECT_EQ(t.rows[r][0], std::string(1, char('A' + r - 10)) + std::string(9, ' '));
        } else {
            EXPECT_EQ(zytest::readBytes(file), before);
        }
        if (c.dialog == Dialog::Index) {
            EXPECT_FALSE(std::filesystem::exists(data.file("X.NTX")));
        }
        if (c.dialog == Dialog::Export && late(c)) {
            const auto t = readTable(data.file("OUT.DBF"), "DBFNTX");
            EXPECT_LE(t.rows.size(), 5u);
        }

        // The user closes what the failed run left open (the dialog, and the index options it came from),
        // so that the editor ends at once.
        for (const std::string& open : {title, std::string("Table Index Options")})
            if (const auto w = GuiDriver::dialogTitled(open)) {
                EXPECT_TRUE(GuiDriver::closeWindow(*w)) << open;
                EXPECT_TRUE(GuiDriver::pumpUntil([&] { return !GuiDriver::dialogTitled(open); })) << open;
            }
    }

    xpp::Value previous = xpp::errorBlock();
};

ZY_CHILD_CHECK(typed_input_case) {
    const char* n = std::getenv("ZY_TYPED_CASE");
    ASSERT_TRUE(n);
    const std::size_t i = std::size_t(std::atoi(n));
    ASSERT_LT(i, cases().size());
    TypedInput t;
    t.run(cases()[i]);
}

// Runs every case of `dialog`, each in a child process; the child's failures are shown here.
void runCases(Dialog dialog) {
    for (std::size_t i = 0; i < cases().size(); ++i) {
        const Case& c = cases()[i];
        if (c.dialog != dialog) continue;
        SCOPED_TRACE(std::to_string(i) + ": " + c.field + " " + c.text);
        zytest::TempDir dir;
        const int code =
            zytest::runChild("typed_input_case", dir.path().string(), {"ZY_TYPED_CASE=" + std::to_string(i)});
        EXPECT_EQ(code, 0) << zytest::readBytes(dir.file("child.err"));
        EXPECT_FALSE(std::filesystem::exists(dir.file("XPPERROR.LOG")));
    }
}

TEST(TypedInputTest, BulkReplaceWithForAndWhile) {
    runCases(Dialog::Replace);
}

TEST(TypedInputTest, BulkDeleteAndRecallForAndWhile) {
    runCases(Dialog::Delete);
    runCases(Dialog::Recall);
}

TEST(TypedInputTest, LocateForAndWhile) {
    runCases(Dialog::Locate);
}

TEST(TypedInputTest, ExportAndImportForAndWhile) {
    runCases(Dialog::Export);
    runCases(Dialog::Import);
}

TEST(TypedInputTest, StatisticsForAndWhile) {
    runCases(Dialog::Statistics);
}

TEST(TypedInputTest, CreateIndexKeyAndFor) {
    runCases(Dialog::Index);
}

}  // namespace
