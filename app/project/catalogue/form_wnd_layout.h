// Form_WND_Layout: the prompt for the name of a new form ("Form_WND", "Form Name"), on the shared name prompt
// layout.
#pragma once

#include <optional>
#include <utility>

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

}  // namespace zy
