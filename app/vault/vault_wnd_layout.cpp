#include "app/vault/vault_wnd_layout.h"

#include "app/forms/arial_font.h"
#include "platform/gui/create_control.h"
#include "platform/gui/pres_params.h"

namespace zy {

namespace {

auto Button(const char* text) {
    return [text](xpp::XbpPushButton& b) {
        b.caption = text;
        b.tabStop = true;
        b.activate = [](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) {};
    };
}

const xpp::PresParams kButton{{xpp::PP_BGCLR, xpp::Value(xpp::SYSCLR_BUTTONMIDDLE)},
                              {xpp::PP_FGCLR, xpp::Value(xpp::SYSCLR_BUTTONTEXT)}};

}  // namespace

Valult_wnd_Layout::Valult_wnd_Layout(xpp::XbpPartRef oParent, xpp::XbpPartRef oOwner, xpp::Point aPos,
                                     xpp::Size aSize, xpp::PresParams aPP, bool lVisible)
    : VeksDialog(std::move(oParent), std::move(oOwner), aPos, aSize, WithArialFont(std::move(aPP)),
                 lVisible) {
    taskList = true;
    title = "Valult_wnd";
}

void Valult_wnd_Layout::createLayout() {
    using xpp::createControl;
    using xpp::XbpPushButton;
    const auto area = drawingArea();
    VeiwButton = createControl<XbpPushButton>(area, {32, 16}, {104, 32}, kButton, Button("View"));
    AddButton = createControl<XbpPushButton>(area, {152, 16}, {104, 32}, kButton, Button("Add"));
    CloseButton = createControl<XbpPushButton>(area, {272, 16}, {104, 32}, kButton, Button("Close"));
    NameButton = createControl<XbpPushButton>(area, {336, 176}, {64, 32}, kButton, Button("Name"));
    typebutton = createControl<XbpPushButton>(area, {336, 136}, {64, 32}, kButton, Button("Type"));
    VaultListBox = createControl<xpp::XbpStatic>(area, {8, 64}, {312, 200}, [](xpp::XbpStatic& s) {
        s.type = xpp::STATIC_TYPE_BGNDRECT;
        s.caption = "";
        s.clipSiblings = true;
    });
}

}  // namespace zy
