/*
 * Builds the name prompt that the form and include file windows share, then wires and shows it for
 * them. Each window's create runs its layout first and ShowNamePrompt last; Save reaches the
 * opener's function through Opened.save.
 */
#include "app/project/catalogue/name_prompt_layout.h"

#include "app/common/focus_owner.h"
#include "app/forms/caption_collection.h"
#include "app/forms/controls.h"
#include "platform/gui/typed_callback.h"

namespace zy {

using namespace xpp;
using namespace kit;

NamePrompt_Layout::NamePrompt_Layout(const WindowSpec& spec, std::string caption, XbpPartRef owner,
                                     std::optional<Point> pos, std::optional<Size> size, PresParams pp)
    : VeksDialog(spec, std::move(owner), pos, size, std::move(pp)), caption_(std::move(caption)) {}

void NamePrompt_Layout::createLayout() {
    const XbpPartRef area = drawingArea();
    Static1 = Label(area, {8, 64}, {104, 24}, caption_);
    FileName = Entry<XbpSle>(area, {116, 64}, {192, 24}, Clip, TabStop);
    SaveButton = Button(area, {172, 12}, {96, 32}, "Save", Clip);
}

void WireNamePrompt(NamePrompt_Layout& w) {
    xpp::on(*w.SaveButton, &XbpPushButton::activate, [](NamePrompt_Layout& prompt) {
        if (prompt.Opened.save) {
            // A refusal returns before the close, so the prompt stays open for another try.
            if (!prompt.Opened.save(prompt)) return;
        } else {
            prompt.getData();
        }
        CloseToOwner(prompt);
    });
}

void ShowNamePrompt(NamePrompt_Layout& w) {
    // Captions are gathered once the controls exist and translated before the window is shown.
    w.aCaptionObjs = GetCaptionObj(*w.drawingArea());
    w.Translate();
    w.show();
}

}  // namespace zy
