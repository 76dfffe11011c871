// The window a long run of the table editor shows ("Searching" for a search; the run's caption for the
// others): the bar of the records it passed over in "Progress" and "Stop", which the behaviour class
// (search_progress.cpp) answers.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "app/common/progress_bar.h"
#include "app/forms/modal_dialog.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class SearchProgress_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"Searching", {}, {330, 136}, WindowStyle::ModalKeepsEsc};
    SearchProgress_Layout() : ModalDialog(kSpec) {}
    explicit SearchProgress_Layout(std::string caption) : ModalDialog(kSpec, std::move(caption)) {}

  protected:
    void createLayout() override;
    std::shared_ptr<xpp::XbpStatic> Group;
    std::shared_ptr<ProgressBar> Bar;
    std::shared_ptr<xpp::XbpPushButton> StopButton;
};

}  // namespace zy
