#include "app/forms/window_kit.h"

#include <gtest/gtest.h>

#include <memory>

#include "form_fixture.h"
#include "platform/dbe/dbe.h"

namespace zy {
namespace {

using formtest::Closing;
using formtest::Form;
using formtest::OpenForm;
using formtest::Table;
using xpp::test::GuiDriver;

// The destroyed form lets go of every hook: what a hook holds is released with the window, AddHook too.
TEST(WindowKit, DestroyReleasesEveryHook) {
    Table t({"Ann"});
    auto token = std::make_shared<int>(0);
    auto f = OpenForm([&](Form& x) {
        x.OKExit = [token](VeksDialog&) { return true; };
        x.GetHook = [token](VeksDialog&) {};
        x.SetHook = [token](VeksDialog&) {};
        x.AddHook = [token](VeksDialog&) {};
        x.ConfirmDelete = [token](VeksDialog&) { return true; };
    });
    EXPECT_EQ(token.use_count(), 6);
    f->destroy();
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_FALSE(f->AddHook);
}

TEST(WindowKit, ARegistrationEndsWithItsOwnerAndSurvivesItsAreaClosing) {
    Table t({"Ann"});
    auto client = OpenForm();
    Closing c{client};
    {
        ClientRegistration r(client);
        EXPECT_TRUE(r.registered());
        ASSERT_EQ(xpp::dbClientList().arr()->size(), 1u);
        ClientRegistration moved = std::move(r);
        EXPECT_FALSE(r.registered());
        EXPECT_EQ(xpp::dbClientList().arr()->size(), 1u);
    }
    EXPECT_TRUE(xpp::dbClientList().arr()->empty());

    // Released from another area's selection, the registration leaves the selection where it was.
    ClientRegistration r(client);
    const int area = xpp::select();
    xpp::dbSelectArea(area + 1);
    r.release();
    EXPECT_EQ(xpp::select(), area + 1);
    xpp::dbSelectArea(area);
    EXPECT_TRUE(xpp::dbClientList().arr()->empty());

    // An area closed first has dropped its clients: the release does nothing.
    ClientRegistration late(client);
    xpp::dbCloseArea();
    late.release();
    EXPECT_FALSE(late.registered());
}

// A window of the kit takes its title, place, size and style from its spec.
class SpecWindow : public VeksDialog {
  public:
    static constexpr WindowSpec kSpec{"SpecWindow", {40, 30}, {300, 200}, WindowStyle::ToolToOwner};
    explicit SpecWindow(xpp::XbpPartRef owner = {}) : VeksDialog(kSpec, std::move(owner)) {}
};

TEST(WindowKit, ASpecStatesTitleSizeAndStyle) {
    const struct {
        WindowStyle style;
        bool taskList, moveWithOwner, maxButton, center;
    } cases[] = {{WindowStyle::Listed, true, false, true, true},
                 {WindowStyle::Tool, false, true, false, true},
                 {WindowStyle::ToolToOwner, false, true, false, true},
                 {WindowStyle::Main, true, false, false, false},
                 {WindowStyle::ListedTool, true, true, false, true},
                 {WindowStyle::Floating, false, true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.style));
        const auto w = std::make_shared<VeksDialog>(WindowSpec{"T", {1, 2}, {300, 200}, c.style});
        EXPECT_EQ(w->title, "T");
        EXPECT_EQ(w->taskList, c.taskList);
        EXPECT_EQ(w->moveWithOwner, c.moveWithOwner);
        EXPECT_EQ(w->maxButton, c.maxButton);
        EXPECT_EQ(w->lCenter, c.center);
    }
    auto w = std::make_shared<SpecWindow>();
    w->lCenter = false;
    w->create();
    Closing c{w};
    EXPECT_EQ(w->getTitle(), "SpecWindow");
    EXPECT_EQ(w->currentSize().width, 300);
    EXPECT_EQ(w->currentSize().height, 200);
    EXPECT_TRUE(w->close);  // the close box gives the owner the focus first
}

}  // namespace
}  // namespace zy
