#include "app/vault/vault_ed_layout.h"

#include "app/forms/arial_font.h"
#include "app/vault/vault_link.h"
#include "platform/gui/create_control.h"
#include "platform/gui/pres_params.h"

namespace zy {

namespace {

auto Label(const char* text) {
    return [text](xpp::XbpStatic& s) {
        s.caption = text;
        s.options = xpp::STATIC_TEXT_RIGHT | xpp::STATIC_TEXT_VCENTER;
        s.clipSiblings = true;
    };
}

auto Button(const char* text) {
    return [text](xpp::XbpPushButton& b) {
        b.caption = text;
        b.tabStop = true;
        b.clipSiblings = true;
        b.activate = [](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) {};
    };
}

auto Entry(int length, xpp::Value link) {
    return [length, link](xpp::XbpSle& s) {
        s.bufferLength = length;
        s.tabStop = true;
        s.clipSiblings = true;
        s.dataLink = link;
    };
}

const xpp::PresParams kField{{xpp::PP_BGCLR, xpp::Value(xpp::SYSCLR_ENTRYFIELD)}};

}  // namespace

VaultEd_Layout::VaultEd_Layout(xpp::XbpPartRef oParent, xpp::XbpPartRef oOwner, xpp::Point aPos,
                               xpp::Size aSize, xpp::PresParams aPP, bool lVisible)
    : VeksDialog(std::move(oParent), std::move(oOwner), aPos, aSize, WithArialFont(std::move(aPP)),
                 lVisible) {
    taskList = true;
    title = "VaultEd";
}

void VaultEd_Layout::createLayout() {
    using xpp::createControl;
    const auto area = drawingArea();
    editControls.clear();
    Static1 = createControl<xpp::XbpStatic>(area, {40, 320}, {56, 24}, Label("Codename:"));
    Static2 = createControl<xpp::XbpStatic>(area, {40, 288}, {56, 24}, Label("Comment:"));
    Static3 = createControl<xpp::XbpStatic>(area, {232, 320}, {56, 24}, Label("Codetype:"));
    Codename = createControl<xpp::XbpSle>(area, {104, 320}, {104, 24}, kField,
                                          Entry(20, MakeVaultLink(VAULT, "CODENAME", true)));
    editControls.push_back(Codename);
    Codetype = createControl<xpp::XbpSle>(area, {296, 320}, {48, 24}, kField,
                                          Entry(10, MakeVaultLink(VAULT, "CODETYPE", true)));
    editControls.push_back(Codetype);
    Comment = createControl<xpp::XbpSle>(area, {104, 288}, {264, 24}, kField,
                                         Entry(100, MakeVaultLink(VAULT, "COMMENT", true)));
    editControls.push_back(Comment);
    Code = createControl<xpp::XbpMle>(area, {8, 56}, {408, 224}, kField, [this](xpp::XbpMle& m) {
        m.tabStop = true;
        m.clipSiblings = true;
        m.dataLink = MakeVaultLink(VAULT, "CODE", false);
    });
    editControls.push_back(Code);
    DelButton = createControl<xpp::XbpPushButton>(area, {24, 16}, {104, 32}, Button("Delete"));
    SaveButton = createControl<xpp::XbpPushButton>(area, {288, 16}, {104, 32}, Button("Save"));
}

}  // namespace zy
