/*
 * Builds dialogs from known controls and compares the collected caption objects with an exact
 * list, so both identity and order count. One case nests controls in a group box, the other uses a
 * browse, whose column headings and footings are collected in its place.
 */
#include "app/forms/caption_collection.h"

#include <gtest/gtest.h>

#include "platform/gui/xbp_browse.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_static.h"
#include "support/gui_fixtures.h"

namespace zy {
namespace {

using xpp::test::DialogScope;
using xpp::test::make;

TEST(GetCaptionObj, CaptionedControlsDepthFirstAndNothingElse) {
    DialogScope d({400, 300});
    EXPECT_TRUE(GetCaptionObj(*d.area()).empty());

    auto entry = make<xpp::XbpSle>(d.area(), {10, 260}, {100, 22});
    auto list = make<xpp::XbpListBox>(d.area(), {120, 200}, {100, 80});
    // An entry field and a list box have no caption of their own and add nothing.
    EXPECT_TRUE(GetCaptionObj(*d.area()).empty());

    auto group = make<xpp::XbpStatic>(d.area(), {10, 10}, {300, 150},
                                      [](xpp::XbpStatic& s) { s.type = xpp::STATIC_TYPE_GROUPBOX; });
    auto one = make<xpp::XbpPushButton>(group, {10, 10}, {80, 24});
    auto inner = make<xpp::XbpSle>(group, {10, 40}, {80, 22});
    auto two = make<xpp::XbpPushButton>(group, {100, 10}, {80, 24});
    auto check = make<xpp::XbpCheckBox>(d.area(), {230, 260}, {100, 22});
    auto radio = make<xpp::XbpRadioButton>(d.area(), {230, 230}, {100, 22});

    // The group box stands before its own buttons, and these before the later controls of the
    // drawing area; inner is passed over although it lies between the two buttons.
    const std::vector<xpp::ObjectRef> expected{group, one, two, check, radio};
    EXPECT_EQ(GetCaptionObj(*d.area()), expected);
}

// A browse of three columns whose second heading is blank and whose first footing has text lists heading 1,
// footing 1 and heading 3; the browse itself is not listed.
TEST(GetCaptionObj, BrowseContributesItsNonEmptyHeadingsAndFootings) {
    DialogScope d({400, 300});
    auto browse =
        std::make_shared<xpp::XbpBrowse>(d.area(), xpp::XbpPartRef{}, xpp::Point{0, 0}, xpp::Size{400, 300});
    std::vector<std::string> rows{"a", "b"};
    std::size_t pos = 0;
    // Moves by the requested number of rows, one if no argument is given, and returns how far it
    // really went. With two rows and pos at 1, a skip of 1 aims at 2, is clamped to 1 and returns
    // 0, which tells the browse that it is at the end.
    browse->skipBlock = xpp::makeBlock([&](std::span<const xpp::Value> a) {
        long n = a.empty() ? 1 : long(a[0].num());
        long to = std::clamp<long>(long(pos) + n, 0, long(rows.size()) - 1);
        long moved = to - long(pos);
        pos = std::size_t(to);
        return xpp::Value(moved);
    });
    browse->goTopBlock = xpp::makeBlock([&](std::span<const xpp::Value>) {
        pos = 0;
        return xpp::Value();
    });
    browse->goBottomBlock = xpp::makeBlock([&](std::span<const xpp::Value>) {
        // The index of the last of the two rows.
        pos = 1;
        return xpp::Value();
    });
    browse->create();
    // The second heading is a blank, not an empty string, and must still count as having no text.
    const char* headings[] = {"First", " ", "Third"};
    const char* footings[] = {"Total", "", ""};
    std::vector<xpp::XbpColumnRef> cols;
    for (int i = 0; i < 3; ++i) {
        xpp::PresParams pp{{xpp::PP_COL_HA_CAPTION, std::string(headings[i])}};
        // The parameter is left out for an empty footing, so columns two and three are made
        // without one.
        if (*footings[i]) pp.push_back({xpp::PP_COL_FA_CAPTION, std::string(footings[i])});
        auto c = std::make_shared<xpp::XbpColumn>(browse, xpp::XbpPartRef{}, xpp::Point{}, xpp::Size{}, pp);
        c->dataLink = xpp::makeBlock([&](std::span<const xpp::Value>) { return xpp::Value(rows[pos]); });
        browse->addColumn(c);
        cols.push_back(c);
    }
    browse->forceStable();

    // Column by column, with the heading before the footing; the second column adds nothing.
    const std::vector<xpp::ObjectRef> expected{cols[0]->heading(), cols[0]->footing(), cols[2]->heading()};
    EXPECT_EQ(GetCaptionObj(*d.area()), expected);
}

}  // namespace
}  // namespace zy
