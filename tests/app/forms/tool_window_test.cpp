// A tool window of thirteen controls written with the window API: the layout class lists its controls one
// line each, as a control table would; the behaviour class binds its callbacks by the window's own type. A
// demonstration of the API, driven by keys and clicks as a user would.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/forms/veks_dialog.h"
#include "platform/gui/keys.h"
#include "platform/gui/typed_callback.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_static.h"
#include "platform/sys/directory.h"
#include "platform/sys/file_ops.h"
#include "platform/value/text.h"
#include "support/gui2_driver.h"
#include "support/gui_driver.h"
#include "support/temp_dir.h"

namespace zy {
namespace {

using namespace xpp;
using test::GuiDriver;

// Layout half of the window: the constructor sets the frame properties and createLayout fills the
// public members. The members stay empty pointers until createLayout has run, so nothing may use a
// control before then.
class Copy_WND_Layout : public VeksDialog {
  public:
    Copy_WND_Layout() : VeksDialog({}, {}, {392, 275}, {473, 334}, {{PP_COMPOUNDNAME, "8.Arial"}}, false) {
        title = "Copy_WND";
        border = DLG_BORDER_FIXED;
        maxButton = false;
        moveWithOwner = true;
        taskList = false;
        EdControls.emplace();
    }
    XBP_CLASS(Copy_WND_Layout, VeksDialog);

    std::shared_ptr<XbpStatic> Static1, Static2, Static3;
    std::shared_ptr<XbpSle> SourceDir, Filefilter, DestinationDir;
    std::shared_ptr<XbpListBox> ListBox1, ListBox2;
    std::shared_ptr<XbpPushButton> SourceFind, DestinationFind, CopyButton, UnCopyButton, StarCopy;

  protected:
    // Positions count from the lower left corner of the drawing area. SourceDir covers y 256 to
    // 280 and its label Static1 starts at y 280, so the label sits directly on top of the field.
    void createLayout() override {
        const XbpPartRef area = drawingArea();
        const PresParams field{{PP_BGCLR, SYSCLR_ENTRYFIELD}};
        const PresParams button{{PP_BGCLR, SYSCLR_BUTTONMIDDLE}, {PP_FGCLR, SYSCLR_BUTTONTEXT}};
        const PresParams big{{PP_COMPOUNDNAME, "16.Times New Roman"}};
        // Returns a setup function that createControl applies to the new static. The pointer to
        // the text is captured, not the characters, so the text must outlive the function, as
        // string literals do.
        const auto label = [](const char* text, int options) {
            return [=](XbpStatic& s) { s.caption = text, s.options = options, s.clipSiblings = true; };
        };
        const auto caption = [](const char* text) { return [=](XbpPushButton& b) { b.caption = text; }; };
        // Extended marking lets several items be marked at once, which is why Move works on a list
        // of positions and not on a single one.
        const auto extended = [](XbpListBox& l) { l.markMode = LIST_MARK_EXTENDED; };
        // Takes the common base XbpWindow, so it fits whichever kind of control it is passed for.
        const auto noTabStop = [](XbpWindow& w) { w.tabStop = false; };

        Static1 = createControl<XbpStatic>(area, {56, 280}, {96, 24}, label("Source Dir", 5));
        SourceDir = createControl<XbpSle>(area, {8, 256}, {192, 24}, field);
        // Without a tab stop, Tab goes from SourceDir straight to ListBox1. The user reaches the
        // filter by clicking it.
        Filefilter = createControl<XbpSle>(area, {88, 232}, {80, 24}, field, noTabStop);
        ListBox1 = createControl<XbpListBox>(area, {8, 48}, {192, 176}, field, extended);
        DestinationDir = createControl<XbpSle>(area, {240, 256}, {192, 24}, field);
        ListBox2 = createControl<XbpListBox>(area, {240, 48}, {192, 176}, field, extended);
        Static2 = createControl<XbpStatic>(area, {280, 280}, {96, 24}, label("Destination Dir", 5));
        SourceFind = createControl<XbpPushButton>(area, {200, 256}, {24, 24}, button, caption("..."));
        DestinationFind = createControl<XbpPushButton>(area, {432, 256}, {24, 24}, button, caption("..."));
        // Two sets of presentation parameters are given for one control: the colours of a button
        // and the larger font for the arrow sign.
        CopyButton = createControl<XbpPushButton>(area, {208, 176}, {24, 24}, button, big, caption(">"));
        UnCopyButton = createControl<XbpPushButton>(area, {208, 136}, {24, 24}, button, big, caption("<"));
        StarCopy = createControl<XbpPushButton>(area, {168, 8}, {104, 32}, button, caption("Copy"));
        Static3 = createControl<XbpStatic>(area, {8, 232}, {80, 24}, label("File Filter", 6));
    }
};

// Behaviour half: it adds the callbacks and the file handling to the inherited controls. The
// callbacks are members of this class or take it by reference, so they reach the controls without
// a cast.
class Copy_WND : public Copy_WND_Layout {
  public:
    XBP_CLASS(Copy_WND, Copy_WND_Layout);

    // The inherited create must come first, because it builds the controls that the next lines
    // fill. The window is shown last, when its start values are already in place.
    void create() override {
        Copy_WND_Layout::create();
        DestinationDir->setData(currentDirectory());
        Filefilter->setData(std::string("*.*"));
        show();
    }

    // Lists the files of the source folder that match the filter, sorted without regard to case.
    void getdir() {
        // Trailing blanks of the edit buffer are cut, so that the last character is really the end
        // of the path.
        const std::string dir = rtrim(SourceDir->editBuffer());
        // An empty folder field leaves both lists as they are. The test also protects the next
        // line, since back() must not be called on an empty string.
        if (dir.empty()) return;
        if (dir.back() != '/') SourceDir->setData(dir + "/");
        std::vector<std::string> names;
        const Value files = directory(rtrim(SourceDir->editBuffer()) + alltrim(Filefilter->editBuffer()));
        // F_NAME counts columns from 1 and the row is indexed from 0, hence the minus 1.
        for (const Value& row : *files.arr()) names.push_back((*row.arr())[F_NAME - 1].str());
        // Names are compared in upper case, so "b.txt" comes before "C.DBF". Names that differ
        // only in case count as equal, and their order among themselves is not fixed.
        std::sort(names.begin(), names.end(),
                  [](const auto& a, const auto& b) { return upper(a) < upper(b); });
        // The right list is emptied too, since its names were taken from the previous listing.
        // Each new listing therefore starts the selection afresh.
        ListBox1->clear();
        ListBox2->clear();
        for (const std::string& n : names) ListBox1->addItem(n);
    }
    void movetosel() { Move(*ListBox1, *ListBox2); }
    void movetodir() { Move(*ListBox2, *ListBox1); }

  protected:
    // The controls must exist before callbacks can be bound to them, so the inherited layout runs
    // first.
    void createLayout() override {
        Copy_WND_Layout::createLayout();
        on(CopyButton, &XbpPushButton::activate, &Copy_WND::movetosel);
        on(UnCopyButton, &XbpPushButton::activate, &Copy_WND::movetodir);
        // The listing is made when the field loses the focus, not at each key, so a half-typed
        // path is not searched.
        on(SourceDir, &XbpWindow::killInputFocus, &Copy_WND::getdir);
        // A blank filter is set back to "*.*" before getdir runs. Otherwise the mask would be the
        // bare folder path, with no file pattern after it.
        on(Filefilter, &XbpWindow::killInputFocus, [](Copy_WND& w) {
            if (alltrim(w.Filefilter->editBuffer()).empty()) w.Filefilter->setData(std::string("*.*"));
            w.getdir();
        });
    }

  private:
    // The marked names of `from` to the end of `to`, in their order.
    static void Move(XbpListBox& from, XbpListBox& to) {
        // The marks are taken as a copy of 1-based positions before either list changes.
        const std::vector<int> marked = from.getData();
        // Copying is finished before deleting starts, because the positions are valid only while
        // `from` is unchanged.
        for (int n : marked) to.addItem(from.getItem(n));
        // Deleting runs from the last mark to the first. With marks 2 and 4, deleting 2 first
        // would shift item 4 to position 3, and the second delete would miss it.
        for (auto n = marked.rbegin(); n != marked.rend(); ++n) from.delItem(*n);
        // Clears the marks on what is left, so a second click on the arrow moves nothing by
        // accident.
        if (from.numItems() > 0) from.setData({});
    }
};

// List items are numbered from 1, so the loop includes numItems().
std::vector<std::string> Items(const XbpListBox& list) {
    std::vector<std::string> items;
    for (int i = 1; i <= list.numItems(); ++i) items.push_back(list.getItem(i));
    return items;
}

TEST(ToolWindow, ThirteenControlsListMoveAndLookAsLaidOut) {
    zytest::TempDir dir;
    // The mixed case tests the sort order, and the single .dbf file makes the later "*.txt" filter
    // drop exactly one name.
    for (const char* name : {"b.txt", "A.TXT", "c.dbf", "d.txt", "e.txt"}) memoWrit(dir.file(name), "x");
    const std::string folder = dir.path().string();
    auto w = std::make_shared<Copy_WND>();
    w->create();
    // Destroys the window even when an ASSERT leaves the test early. It is declared after the
    // temporary folder, so the window goes before the folder does.
    struct Closing {
        std::shared_ptr<Copy_WND> w;
        ~Closing() { w->destroy(); }
    } closing{w};
    GuiDriver::settle();
    EXPECT_EQ(w->drawingArea()->childList().size(), 13u);
    EXPECT_TRUE(w->isVisible());

    // The source folder typed and left: the field gets its closing separator and the list its files.
    ASSERT_TRUE(GuiDriver::typeText(*w->SourceDir, folder));
    // Tab takes the focus away from the field, which triggers getdir. The list is awaited by
    // pumping events.
    ASSERT_TRUE(GuiDriver::pressKey(*w->SourceDir, KEY_TAB));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->ListBox1->numItems() == 5; }));
    EXPECT_EQ(rtrim(w->SourceDir->editBuffer()), folder + "/");
    EXPECT_EQ(Items(*w->ListBox1), (std::vector<std::string>{"A.TXT", "b.txt", "c.dbf", "d.txt", "e.txt"}));
    EXPECT_TRUE(w->ListBox1->hasInputFocus()) << "the filter field has no tab stop";

    // A filter typed and left lists again.
    ASSERT_TRUE(GuiDriver::pressKey(*w->Filefilter, KEY_END));
    // End followed by Shift+Home marks the whole text, so the typed filter replaces "*.*" and is
    // not added to it.
    ASSERT_TRUE(GuiDriver::pressKey(*w->Filefilter, KEY_SH_HOME));
    ASSERT_TRUE(GuiDriver::typeText(*w->Filefilter, "*.txt"));
    // Moving the focus to the list leaves the filter field and so runs its callback.
    ASSERT_TRUE(GuiDriver::focus(*w->ListBox1));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->ListBox1->numItems() == 4; }));
    EXPECT_EQ(Items(*w->ListBox1), (std::vector<std::string>{"A.TXT", "b.txt", "d.txt", "e.txt"}));

    // Second and fourth to the right, then the fourth back.
    ASSERT_TRUE(GuiDriver::markListItems(*w->ListBox1, {2, 4}));
    // The marks must have arrived before the click, since Move reads them at that moment.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->ListBox1->getData() == std::vector<int>{2, 4}; }));
    ASSERT_TRUE(GuiDriver::click(*w->CopyButton));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->ListBox2->numItems() == 2; }));
    EXPECT_EQ(Items(*w->ListBox1), (std::vector<std::string>{"A.TXT", "d.txt"}));
    EXPECT_EQ(Items(*w->ListBox2), (std::vector<std::string>{"b.txt", "e.txt"}));
    // Position 2 of the right list is "e.txt", which was fourth on the left.
    ASSERT_TRUE(GuiDriver::markListItems(*w->ListBox2, {2}));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->ListBox2->getData() == std::vector<int>{2}; }));
    ASSERT_TRUE(GuiDriver::click(*w->UnCopyButton));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->ListBox2->numItems() == 1; }));
    // The returned name is appended, not sorted in. Here the end happens to be its alphabetical
    // place as well.
    EXPECT_EQ(Items(*w->ListBox1), (std::vector<std::string>{"A.TXT", "d.txt", "e.txt"}));
    EXPECT_EQ(Items(*w->ListBox2), (std::vector<std::string>{"b.txt"}));

    // Every control where its table puts it, in the drawing area's coordinates.
    EXPECT_EQ(w->StarCopy->currentPos().x, 168);
    EXPECT_EQ(w->StarCopy->currentPos().y, 8);
    EXPECT_EQ(w->Static2->currentSize().width, 96);
    EXPECT_EQ(w->CopyButton->setFontCompoundName(), "16.Times New Roman");
    EXPECT_TRUE(GuiDriver::screenshot(*w, test::Gui2Driver::screenshotPath("tool_window.png")));
}

}  // namespace
}  // namespace zy
