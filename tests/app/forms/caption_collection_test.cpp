#include "app/forms/caption_collection.h"

#include <gtest/gtest.h>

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
    EXPECT_TRUE(GetCaptionObj(*d.area()).empty());

    auto group = make<xpp::XbpStatic>(d.area(), {10, 10}, {300, 150},
                                      [](xpp::XbpStatic& s) { s.type = xpp::STATIC_TYPE_GROUPBOX; });
    auto one = make<xpp::XbpPushButton>(group, {10, 10}, {80, 24});
    auto inner = make<xpp::XbpSle>(group, {10, 40}, {80, 22});
    auto two = make<xpp::XbpPushButton>(group, {100, 10}, {80, 24});
    auto check = make<xpp::XbpCheckBox>(d.area(), {230, 260}, {100, 22});
    auto radio = make<xpp::XbpRadioButton>(d.area(), {230, 230}, {100, 22});

    const std::vector<xpp::ObjectRef> expected{group, one, two, check, radio};
    EXPECT_EQ(GetCaptionObj(*d.area()), expected);
}

}  // namespace
}  // namespace zy
