// "Create Index", opened by the manager's "New": keys by field picks or typed, FOR, flags, tags, and the
// checks that keep the dialog open.
#include <filesystem>

#include "app/common/progress_bar.h"
#include "platform/dbe/order_functions.h"
#include "platform/value/text.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/fixture_files.h"
#include "tests/app/tableeditor/tools/index_tools_fixture.h"

using xpp::test::GuiDriver;
using xpp::test::listItems;

namespace {

using zytest::IndexToolsTest;

const std::vector<std::string> kNames{"Delta", "alpha", "Charlie", "bravo"};

// Picks field row `row` as the user does: marks it, then Enter (the list's selection), and waits until the
// dialog has taken it.
bool pickField(zy::tools::CreateIndexDialog& d, int row) {
    return GuiDriver::markListItems(*d.oFieldList, {row}) &&
           GuiDriver::pressKey(*d.oFieldList, xpp::KEY_ENTER) &&
           zytest::RunInOwner(d.self<xpp::XbpDialog>(), [] {});
}

TEST_F(IndexToolsTest, AnNtxOrderFromPickedFieldsWithForAndDescendingWalksAndReopensAsMade) {
    start(makeTable("T.DBF", kNames));
    auto m = openManager();
    ASSERT_TRUE(m);
    auto d = openCreate(*m);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->currentSize(), (xpp::Size{584, 429}));
    EXPECT_EQ(listItems(*d->oFieldList),
              (std::vector<std::string>{"NAME [C,10,0]", "DTOS(DAT) [D,8,0]", "STR(AMOUNT,12,2) [N,12,2]",
                                        "STR(ID,8,0) [N,8,0]"}));
    EXPECT_EQ(d->oFieldList->getData(), std::vector<int>{1});
    EXPECT_FALSE(d->oTagName->isEnabled());
    ASSERT_TRUE(pickField(*d, 3));
    ASSERT_TRUE(pickField(*d, 2));
    ASSERT_TRUE(pickField(*d, 2));  // there already: added once
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(d->oIndexKey->getData(), "STR(AMOUNT,12,2)+DTOS(DAT)");
    ASSERT_TRUE(GuiDriver::typeText(*d->oForCond, "AMOUNT > 60"));
    ASSERT_TRUE(GuiDriver::click(*d->oDescend));
    GuiDriver::screenshot(*d, GuiDriver::screenshotPath("create_index.png"));
    GuiDriver::answerNextFileDialog({data.file("NEW.NTX")});
    ASSERT_TRUE(click(*d, "Create"));
    ASSERT_TRUE(xpp::test::waitEnded(*d));
    const auto dialogs = GuiDriver::fileDialogs();
    ASSERT_FALSE(dialogs.empty());
    EXPECT_TRUE(dialogs.back().save);
    EXPECT_EQ(std::filesystem::path(dialogs.back().folder), std::filesystem::path(data.path()));

    EXPECT_EQ(listItems(*m->oOrdList), (std::vector<std::string>{"<Natural Order>", "NEW"}));
    EXPECT_EQ(m->oOrdList->getData(), std::vector<int>{2});
    EXPECT_TRUE(m->oPBClose->isEnabled() && m->oPBSelect->isEnabled() && m->oPBReIndex->isEnabled());
    // Amounts 87.75, 75.50, 63.25 pass the condition; descending puts the largest first.
    EXPECT_EQ(walk(), (std::vector<std::string>{"Delta", "alpha", "Charlie"}));
    ASSERT_TRUE(inEditor([&] {
        xpp::ordListClear();
        xpp::ordListAdd(data.file("NEW.NTX"));
        xpp::ordSetFocus(1);
        EXPECT_EQ(xpp::ordKey(1), "STR(AMOUNT,12,2)+DTOS(DAT)");
        EXPECT_EQ(xpp::ordFor(1), "AMOUNT > 60");
        EXPECT_TRUE(xpp::ordIsDescend(1));
        EXPECT_FALSE(xpp::ordIsUnique(1));
    }));
    EXPECT_EQ(walk(), (std::vector<std::string>{"Delta", "alpha", "Charlie"}));
    ASSERT_TRUE(click(*m, "Exit"));
    EXPECT_EQ(errors.load(), 0);
}

TEST_F(IndexToolsTest, ACdxTagNeedsATagNameAndAUniqueTypedKeyReopensWithItsFlags) {
    const std::string file = makeTable("T.DBF", {"bravo", "Alpha", "BRAVO", "alpha", "Charlie"});
    start(file, {}, "DBFCDX");
    auto m = openManager();
    ASSERT_TRUE(m);
    auto d = openCreate(*m);
    ASSERT_TRUE(d);
    ASSERT_TRUE(GuiDriver::typeText(*d->oIndexKey, "UPPER(NAME)"));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_FALSE(d->oPBCreate->isEnabled());
    ASSERT_TRUE(GuiDriver::typeText(*d->oTagName, "UP"));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_TRUE(d->oPBCreate->isEnabled());
    ASSERT_TRUE(GuiDriver::click(*d->oUnique));
    ASSERT_TRUE(click(*d, "Create"));
    ASSERT_TRUE(xpp::test::waitEnded(*d));
    EXPECT_EQ(listItems(*m->oOrdList), (std::vector<std::string>{"<Natural Order>", "UP"}));
    EXPECT_EQ(walk(), (std::vector<std::string>{"Alpha", "bravo", "Charlie"}));
    ASSERT_TRUE(inEditor([&] {
        xpp::ordListClear();
        xpp::ordListAdd(data.file("T.CDX"));
        xpp::ordSetFocus(1);
        EXPECT_EQ(xpp::ordName(1), "UP");
        EXPECT_EQ(xpp::ordKey(1), "UPPER(NAME)");
        EXPECT_EQ(xpp::ordFor(1), "");
        EXPECT_TRUE(xpp::ordIsUnique(1));
        EXPECT_FALSE(xpp::ordIsDescend(1));
    }));
    EXPECT_EQ(walk(), (std::vector<std::string>{"Alpha", "bravo", "Charlie"}));
    ASSERT_TRUE(click(*m, "Exit"));
}

TEST_F(IndexToolsTest, ABadKeyOrForOrACancelledSaveDialogCreatesNothingAndKeepsTheDialog) {
    start(makeTable("T.DBF", kNames));
    auto m = openManager();
    ASSERT_TRUE(m);
    auto d = openCreate(*m);
    ASSERT_TRUE(d);
    struct Case {
        std::string key, forText;
        std::vector<std::string> answer;  // the save dialog's; empty: cancelled
        std::vector<std::string> boxes;
    };
    for (const Case& c :
         {Case{"NAME + 1", "", {data.file("X.NTX")}, {"Can't evaluate expression (Key)"}},
          Case{"NAME", "NOSUCH > 1", {data.file("X.NTX")}, {"Can't evaluate expression (For)"}},
          Case{"NAME", "", {}, {}}}) {
        SCOPED_TRACE(c.key + " FOR " + c.forText);
        GuiDriver::clearMessageBoxes();
        ASSERT_TRUE(inEditor([&] {
            d->oIndexKey->setData(c.key);
            d->oForCond->setData(c.forText);
        }));
        GuiDriver::answerNextFileDialog(c.answer);
        for (std::size_t i = 0; i < c.boxes.size(); ++i) GuiDriver::answerNextMessageBox("OK");
        const std::size_t asked = GuiDriver::fileDialogs().size();
        ASSERT_TRUE(inEditor([] {}));
        ASSERT_TRUE(click(*d, "Create"));
        // The editor waits in the save dialog and the message box: wait for both to have been answered.
        ASSERT_TRUE(GuiDriver::pumpUntil([&] {
            return GuiDriver::fileDialogs().size() > asked &&
                   GuiDriver::messageBoxes().size() >= c.boxes.size();
        }));
        ASSERT_TRUE(inEditor([] {}));
        EXPECT_EQ(boxTexts(), c.boxes);
        EXPECT_TRUE(GuiDriver::dialogTitled("Create Index"));
        EXPECT_FALSE(std::filesystem::exists(data.file("X.NTX")));
        ASSERT_TRUE(inEditor([] { EXPECT_EQ(xpp::ordCount(), 0); }));
        EXPECT_EQ(listItems(*m->oOrdList), std::vector<std::string>{"<Natural Order>"});
    }
    ASSERT_TRUE(GuiDriver::pressKey(*d->oFieldList, xpp::KEY_ESC));
    ASSERT_TRUE(xpp::test::waitEnded(*d));
    EXPECT_TRUE(GuiDriver::dialogTitled("Table Index Options"));
    ASSERT_TRUE(click(*m, "Exit"));
    EXPECT_EQ(errors.load(), 0);
}

// The editor's form tabs from its key to its options and through them as made: For, Descending, Unique,
// Tag; its build bar waits hidden under the options.
TEST_F(IndexToolsTest, TheOptionsTabFromForThroughDescendingAndUniqueToTagAndTheBarWaitsHidden) {
    start(makeTable("T.DBF", kNames), {}, "DBFCDX");
    auto m = openManager();
    ASSERT_TRUE(m);
    auto d = openCreate(*m);
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->oCreate);
    EXPECT_FALSE(d->oCreate->isVisible());
    // The key is an expression: Tab and Shift+Tab move on from it, and neither they nor Ctrl+Tab type a tab.
    ASSERT_TRUE(GuiDriver::focus(*d->oIndexKey));
    ASSERT_TRUE(GuiDriver::typeText(*d->oIndexKey, "NAME"));
    ASSERT_TRUE(GuiDriver::pressKey(*d->oIndexKey, xpp::KEY_CTRL + xpp::KEY_TAB));
    ASSERT_TRUE(GuiDriver::pressKey(*d->oIndexKey, xpp::KEY_TAB));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return d->oForCond->hasInputFocus(); }));
    ASSERT_TRUE(GuiDriver::pressKey(*d->oForCond, xpp::KEY_SH_TAB));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return d->oIndexKey->hasInputFocus(); }));
    ASSERT_TRUE(GuiDriver::pressKey(*d->oIndexKey, xpp::KEY_SH_TAB));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !d->oIndexKey->hasInputFocus(); }));
    EXPECT_EQ(d->oIndexKey->editBuffer(), "NAME");
    ASSERT_TRUE(GuiDriver::focus(*d->oForCond));
    std::shared_ptr<xpp::XbpWindow> from = d->oForCond;
    for (const std::shared_ptr<xpp::XbpWindow>& next :
         std::vector<std::shared_ptr<xpp::XbpWindow>>{d->oDescend, d->oUnique, d->oTagName}) {
        ASSERT_TRUE(GuiDriver::pressKey(*from, xpp::KEY_TAB));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return next->hasInputFocus(); })) << next->setName().str();
        from = next;
    }
    ASSERT_TRUE(click(*d, "Cancel"));
    ASSERT_TRUE(xpp::test::waitEnded(*d));
    ASSERT_TRUE(click(*m, "Exit"));
}

// The bar the counting key block advances, with its counter in view.
class CountedBar : public zy::ProgressBar {
  public:
    using ProgressBar::ProgressBar;
    double counted() const { return _current.load(); }
};

TEST_F(IndexToolsTest, TheCountingKeyBlockAdvancesTheBarOncePerKeyEvaluation) {
    start(makeTable("T.DBF", kNames));
    ASSERT_TRUE(inEditor([&] {
        for (const std::string key : {"NAME", "STR(AMOUNT,12,2)", "DTOS(DAT)+NAME", "LOWER(NAME)"}) {
            SCOPED_TRACE(key);
            auto bar = std::make_shared<CountedBar>();
            bar->minimum(xpp::Value(1));
            bar->maximum(xpp::Value(4));
            bar->current(xpp::Value(1));
            xpp::ordCreate(data.file("K.NTX"), "", key, zy::tools::CountingKeyBlock(key, bar));
            EXPECT_EQ(bar->counted(), 1.0 + xpp::lastRec());
            xpp::ordListClear();
        }
    }));
}

// An index file that cannot grow (the disk takes four pages) stops the build with one message naming the
// file and why; nothing reaches the error handler, the table stays as it was with no order open, and the
// manager lists no new order.
TEST_F(IndexToolsTest, AnIndexFileThatCannotGrowStopsTheBuildWithAMessageAndTheTableAsItWas) {
    std::vector<std::string> names;
    for (int i = 1; i <= 600; ++i) names.push_back("N" + std::to_string(i));
    const std::string file = makeTable("T.DBF", names);
    start(file);
    const std::string table = zytest::readBytes(file);
    auto m = openManager();
    ASSERT_TRUE(m);
    auto d = openCreate(*m);
    ASSERT_TRUE(d);
    ASSERT_TRUE(pickField(*d, 1));
    const std::string bag = data.file("NEW.NTX");
    {
        zytest::FileSizeLimit full(4096);
        GuiDriver::answerNextFileDialog({bag});
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(click(*d, "Create"));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }));
    }
    EXPECT_EQ(errors.load(), 0);
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"Can't write " + bag + ": File too large. The run stopped there."});
    EXPECT_EQ(listItems(*m->oOrdList), std::vector<std::string>{"<Natural Order>"});
    ASSERT_TRUE(inEditor([&] {
        EXPECT_EQ(xpp::ordCount(), 0);
        EXPECT_EQ(xpp::lastRec(), 600u);
    }));
    ASSERT_TRUE(click(*d, "Cancel"));
    ASSERT_TRUE(xpp::test::waitEnded(*d));
    ASSERT_TRUE(click(*m, "Exit"));
    editor.reset();
    EXPECT_EQ(zytest::readBytes(file), table);
    EXPECT_FALSE(std::filesystem::exists(bag));
}

}  // namespace

// A typed tag longer than a compound index file keeps is refused with its reason, not cut to another name:
// nothing is written, the dialog stays, and a tag that fits then makes the order under that very name.
TEST_F(IndexToolsTest, ACdxTagLongerThanTheFileKeepsIsRefusedAndNothingIsWritten) {
    const std::string file = makeTable("T.DBF", {"bravo", "Alpha"});
    start(file, {}, "DBFCDX");
    auto m = openManager();
    ASSERT_TRUE(m);
    auto d = openCreate(*m);
    ASSERT_TRUE(d);
    ASSERT_TRUE(GuiDriver::typeText(*d->oIndexKey, "UPPER(NAME)"));
    ASSERT_TRUE(GuiDriver::typeText(*d->oTagName, "byNameUpper"));
    ASSERT_TRUE(inEditor([] {}));
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(click(*d, "Create"));
    ASSERT_EQ(GuiDriver::messageBoxes().size(), 1u);
    EXPECT_EQ(GuiDriver::messageBoxes()[0].text,
              "Can't create the order: the tag BYNAMEUPPER has 11 characters: a tag name has at most 10");
    EXPECT_TRUE(GuiDriver::dialogTitled("Create Index"));
    EXPECT_FALSE(std::filesystem::exists(data.file("T.CDX")));
    ASSERT_TRUE(GuiDriver::pressKey(*d->oTagName, xpp::KEY_BS));
    ASSERT_TRUE(click(*d, "Create"));
    ASSERT_TRUE(xpp::test::waitEnded(*d));
    EXPECT_EQ(listItems(*m->oOrdList), (std::vector<std::string>{"<Natural Order>", "BYNAMEUPPE"}));
    ASSERT_TRUE(click(*m, "Exit"));
}

namespace {

// A table that another program wrote on a Linux disk ("fpall.dbf"), with the index file that program made
// beside it, if any.
struct DefaultBagCase {
    const char* existing;  // "" for none, else the bag another program made (tag BYID on ID)
    const char* expected;  // the one index file of the folder after the creation
};

class DefaultCdxName : public IndexToolsTest, public ::testing::WithParamInterface<DefaultBagCase> {};

// The tag lands in the index file other programs look for beside the table: the table's stem as spelled with
// ".cdx" ("fpall.dbf" -> "fpall.cdx", not "FPALL.CDX"); an index file of the table's that exists under
// another spelling ("fpall.CDX", "FPALL.CDX") is used as it is named, never made a second time. Opened again,
// the table finds every tag by itself.
TEST_P(DefaultCdxName, ATagGoesIntoTheTablesOwnCdxSpelledAsTheTablesName) {
    const DefaultBagCase c = GetParam();
    const std::string table = zytest::copyFixture(data, "fpall.dbf");
    zytest::copyFixture(data, "fpall.fpt");
    if (*c.existing) {
        ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", table, "OTHER", false));
        xpp::ordCreate(data.file(c.existing), "BYID", "ID");
        xpp::dbCloseArea();
    }
    start(table, {}, "FOXCDX");
    auto m = openManager();
    ASSERT_TRUE(m);
    auto d = openCreate(*m);
    ASSERT_TRUE(d);
    ASSERT_TRUE(GuiDriver::typeText(*d->oIndexKey, "UPPER(ID)"));
    ASSERT_TRUE(GuiDriver::typeText(*d->oTagName, "UP"));
    ASSERT_TRUE(GuiDriver::click(*d->oDescend));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_TRUE(d->oPBCreate->isEnabled());
    ASSERT_TRUE(click(*d, "Create"));
    ASSERT_TRUE(xpp::test::waitEnded(*d)) << ::testing::PrintToString(boxTexts());
    ASSERT_TRUE(click(*m, "Exit"));
    EXPECT_EQ(walk(), (std::vector<std::string>{"R005", "R004", "R003", "R002", "R001"}));

    std::vector<std::string> bags;
    for (const auto& e : std::filesystem::directory_iterator(data.path()))
        if (xpp::upper(e.path().extension().string()) == ".CDX") bags.push_back(e.path().filename().string());
    EXPECT_EQ(bags, std::vector<std::string>{c.expected});

    // The table opened again beside the editor finds its index file by its own name, with every tag.
    ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", table, "AGAIN", true, true));
    std::vector<std::string> tags;
    for (int n = 1; n <= xpp::ordCount(); ++n) {
        tags.push_back(xpp::ordName(n));
        EXPECT_EQ(xpp::ordBagName(n), c.expected) << xpp::ordName(n);
    }
    xpp::dbCloseArea();
    const std::vector<std::string> expectedTags =
        *c.existing ? std::vector<std::string>{"BYID", "UP"} : std::vector<std::string>{"UP"};
    EXPECT_EQ(tags, expectedTags);
    EXPECT_EQ(errors.load(), 0);
    EXPECT_TRUE(GuiDriver::messageBoxes().empty()) << GuiDriver::messageBoxes().front().text;
}

INSTANTIATE_TEST_SUITE_P(Bags, DefaultCdxName,
                         ::testing::Values(DefaultBagCase{"", "fpall.cdx"},
                                           DefaultBagCase{"fpall.CDX", "fpall.CDX"},
                                           DefaultBagCase{"FPALL.CDX", "FPALL.CDX"}),
                         [](const auto& info) {
                             std::string name = *info.param.existing ? info.param.existing : "none";
                             for (char& ch : name)
                                 if (ch == '.') ch = '_';
                             return name;
                         });

}  // namespace
