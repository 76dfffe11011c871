// The prompt for the name of a new include file: Include_WND_Layout ("Include_WND", "CH File Name:") and
// Include_WND, whose "Save" and close box hand the focus to the owner and close the window. The opener
// gives the title and the save Save runs (Opened.save).
#pragma once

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

class Include_WND : public Include_WND_Layout {
  public:
    using Include_WND_Layout::Include_WND_Layout;
    XBP_CLASS(Include_WND, Include_WND_Layout);
    // The layout's window centred on its parent, its captions collected, then shown.
    void create() override;

  protected:
    void createLayout() override;
};

}  // namespace zy
