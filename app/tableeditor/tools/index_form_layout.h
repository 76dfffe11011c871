// "Create Index": the form's controls, the field list, the key, the FOR condition, the Unique and
// Descending flags, the tag name, the optional progress bar and the two buttons, at the places each caller
// gives; the buttons do nothing until the behaviour class wires them.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "app/common/progress_bar.h"
#include "app/forms/modal_dialog.h"
#include "platform/gui/geometry.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_mle.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"

namespace zy::tools {

// Where the form's right column stands: the table editor's form keeps room for its progress bar under the
// options, the dictionary's gives that room to the key and the options.
struct IndexFormPlaces {
    xpp::Point keyGroup;  // the "Index Key" group and, in it, the key's edit box
    xpp::Size keyGroupSize;
    xpp::Size keySize;
    xpp::Point optionsGroup;  // the "Index Options" group and the heights of its rows
    xpp::Size optionsSize;
    int forRow;
    int flagsRow;
    int tagRow;
    bool progress;         // a progress bar (oCreate) between the options and the buttons
    bool descendingFirst;  // "Descending" comes before "Unique" in the tab order
};

class IndexForm_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"Create Index", {}, {584, 429}, WindowStyle::ModalUnlisted};
    // `action`: the caption (and name) of the button that saves the form.
    IndexForm_Layout(const IndexFormPlaces& places, std::string action)
        : ModalDialog(kSpec), places_(places), action_(std::move(action)) {}

    std::shared_ptr<xpp::XbpListBox> oFieldList;  // the table's fields, one key expression a row
    std::shared_ptr<xpp::XbpMle> oIndexKey;
    std::shared_ptr<xpp::XbpSle> oForCond;
    std::shared_ptr<xpp::XbpCheckBox> oUnique;
    std::shared_ptr<xpp::XbpCheckBox> oDescend;
    std::shared_ptr<xpp::XbpSle> oTagName;
    std::shared_ptr<ProgressBar> oCreate;  // the build's bar, hidden; null without IndexFormPlaces::progress
    std::shared_ptr<xpp::XbpPushButton> oPBCreate;
    std::shared_ptr<xpp::XbpPushButton> oPBCancel;

  protected:
    void createLayout() override;

  private:
    IndexFormPlaces places_;
    std::string action_;
};

}  // namespace zy::tools
