// The layout the include-file and form name prompts share: on one row the label Static1 and the entry field
// FileName, below them "Save". Bound to no table; "Save" does nothing until the behaviour class wires it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/forms/opened_as.h"
#include "app/forms/veks_dialog.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class NamePrompt_Layout : public VeksDialog {
  public:
    // A prompt titled and placed by `spec` (331 x 138 by default) whose label reads `caption`; the caller's
    // presentation parameters `pp` get the font "8.Arial" appended.
    NamePrompt_Layout(const WindowSpec& spec, std::string caption, xpp::XbpPartRef owner,
                      std::optional<xpp::Point> pos, std::optional<xpp::Size> size, xpp::PresParams pp);
    XBP_CLASS(NamePrompt_Layout, VeksDialog);

    std::shared_ptr<xpp::XbpStatic> Static1;
    std::shared_ptr<xpp::XbpSle> FileName;
    std::shared_ptr<xpp::XbpPushButton> SaveButton;

    OpenedAs<NamePrompt_Layout> Opened;  // set before create by the code that opens the prompt (save alone)

  protected:
    // Creates Static1, FileName and SaveButton in this order; FileName and SaveButton are the tab stops.
    void createLayout() override;

  private:
    std::string caption_;
};

// What the behaviour classes of both prompts do: "Save" runs the save (getData, or Opened.save, which keeps
// the window when it refuses), gives the focus to the owner and destroys the window (the close box does the
// same without the save); create() collects and
// translates the captions, then shows the window.
void WireNamePrompt(NamePrompt_Layout& w);
void ShowNamePrompt(NamePrompt_Layout& w);

}  // namespace zy
