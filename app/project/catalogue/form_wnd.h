// The prompt for the name of a new form: Form_WND_Layout ("Form_WND", "Form Name") and
// Form_WND, whose "Save" and close box hand the focus to the owner and close the window. The opener
// gives the title and the save Save runs (Opened.save).
#pragma once

#include "app/project/catalogue/name_prompt_layout.h"

namespace zy {

class Form_WND_Layout : public NamePrompt_Layout {
  public:
    static constexpr WindowSpec kSpec{"Form_WND", {209, 494}, {331, 138}, WindowStyle::ToolToOwner};
    explicit Form_WND_Layout(xpp::XbpPartRef owner = {}, std::optional<xpp::Point> pos = std::nullopt,
                             std::optional<xpp::Size> size = std::nullopt, xpp::PresParams pp = {})
        : NamePrompt_Layout(kSpec, "Form Name", std::move(owner), pos, size, std::move(pp)) {}
    XBP_CLASS(_Form_WND, NamePrompt_Layout);
};

class Form_WND : public Form_WND_Layout {
  public:
    using Form_WND_Layout::Form_WND_Layout;
    XBP_CLASS(Form_WND, Form_WND_Layout);
    // The layout's window centred on its parent, its captions collected, then shown.
    void create() override;

  protected:
    void createLayout() override;
};

}  // namespace zy
