#include "app/tableeditor/frame/open_dialog.h"

#include <algorithm>
#include <memory>

#include "app/common/string_length.h"
#include "app/tableeditor/frame/editor_state.h"
#include "app/forms/modal_frame.h"
#include "app/tableeditor/frame/open_file.h"
#include "platform/gui/create_control.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"

namespace zy {

namespace {

constexpr int kEntryBG = -47;
constexpr int kButtonBG = -40;
constexpr int kButtonFG = -58;

// Sets the editor's cFile and ends the dialog.
void Finish(const std::string& cFile) {
    if (auto s = editorState()) s->cFile = cFile;
    PostDialogQuit();
}

}  // namespace

void RunOpenDialog(const xpp::XbpWindowRef& oDlg, const std::string& cFileName, OpenChoice& choice) {
    if (auto s = editorState()) s->cFile.clear();  // the close box and Esc skip the file
    const int width = int(std::max<long>(300, StringLength(cFileName).value_or(0)));
    ModalSpec spec{{width, 203}, cFileName, false, oDlg, "8.Arial", true};
    ModalFrame frame(spec);
    auto da = frame.drawingArea();
    const auto group = [](const char* caption) {
        return [caption](xpp::XbpStatic& g) {
            g.type = xpp::STATIC_TYPE_GROUPBOX;
            g.caption = xpp::Value(std::string(caption));
            g.clipSiblings = true;
        };
    };
    auto engineGroup = xpp::createControl<xpp::XbpStatic>(da, {12, 48}, {132, 128}, group("Select DBE"));
    auto engine = xpp::createControl<xpp::XbpComboBox>(
        engineGroup, {12, 12}, {108, 96}, xpp::PresParams{{xpp::PP_BGCLR, kEntryBG}, {xpp::PP_COMBO_LOOK, 0}},
        [](xpp::XbpComboBox& c) {
            c.type = xpp::COMBO_DROPDOWNLIST;
            c.tabStop = true;
        });
    for (const auto& name : VisibleEngines()) engine->addItem(name);
    engine->sle()->setData(choice.cEngine);
    engine->itemSelected = [&choice](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler& self) {
        if (auto* combo = dynamic_cast<xpp::XbpComboBox*>(&self)) choice.cEngine = combo->sle()->editBuffer();
    };
    frame.adopt(engine);

    auto modeGroup = xpp::createControl<xpp::XbpStatic>(da, {150, 48}, {132, 128}, group("Options"));
    const auto radio = [&](xpp::Point pos, const char* caption, bool selected) {
        auto r =
            xpp::createControl<xpp::XbpRadioButton>(modeGroup, pos, {108, 24}, [&](xpp::XbpRadioButton& b) {
                b.caption = xpp::Value(std::string(caption));
                b.selection = selected;
                b.tabStop = true;
            });
        frame.adopt(r);
        return r;
    };
    auto shared = radio({12, 83}, "Shared", !choice.lExclusive);
    auto exclusive = radio({12, 53}, "Exclusive", choice.lExclusive);
    auto readOnly = radio({12, 23}, "Read Only", choice.lReadOnly);
    shared->selected = [&choice](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) {
        choice.lExclusive = false;
        choice.lReadOnly = false;
    };
    exclusive->selected = [&choice](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) {
        choice.lExclusive = true;
        choice.lReadOnly = false;
    };
    readOnly->selected = [&choice](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) {
        choice.lReadOnly = true;
    };

    const xpp::PresParams buttonPP{{xpp::PP_BGCLR, kButtonBG}, {xpp::PP_FGCLR, kButtonFG}};
    const auto button = [](const char* caption) {
        return [caption](xpp::XbpPushButton& b) {
            b.caption = xpp::Value(std::string(caption));
            b.tabStop = true;
        };
    };
    auto open = xpp::createControl<xpp::XbpPushButton>(da, {12, 12}, {60, 24}, buttonPP, button("Open"));
    auto cancel = xpp::createControl<xpp::XbpPushButton>(da, {84, 12}, {60, 24}, buttonPP, button("Cancel"));
    open->activate = [cFileName](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) {
        Finish(cFileName);
    };
    cancel->activate = [](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) { Finish(""); };
    frame.run(engine);
}

}  // namespace zy
