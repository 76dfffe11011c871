// Include_WND_Layout: the prompt for the name of a new include file ("Include_WND", "CH File Name:"), on the
// shared name prompt layout.
#pragma once

#include <optional>
#include <utility>

#include "app/project/catalogue/name_prompt_layout.h"

namespace zy {

class Include_WND_Layout : public NamePrompt_Layout {
  public:
    static constexpr WindowSpec kSpec{"Include_WND", {209, 494}, {331, 138}, WindowStyle::ToolToOwner};
    explicit Include_WND_Layout(xpp::XbpPartRef owner = {}, std::optional<xpp::Point> pos = std::nullopt,
                                std::optional<xpp::Size> size = std::nullopt, xpp::PresParams pp = {})
        : NamePrompt_Layout(kSpec, "CH File Name:", std::move(owner), pos, size, std::move(pp)) {}
    XBP_CLASS(_Include_WND, NamePrompt_Layout);
};

}  // namespace zy
