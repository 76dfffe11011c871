// The "Create Index" form, one for its two callers: the table editor's index manager creates an order from
// it (CreateIndexDialog, index_create.h), the data dictionary stores it as an index definition
// (dict::IndexDefDialog). The user composes a key from the table's fields or types it, gives a FOR condition,
// the Unique and Descending flags and, for CDX engines, a tag name; the caller's save() takes it from there.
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

// The form's shared behaviour: the field list filled from the current work area (its first row marked),
// a picked row added to the key, the tag field taking text only for CDX engines, the save button enabled
// while the form is complete for the engine, "Cancel" and Esc ending the dialog.
class IndexForm : public IndexForm_Layout {
  public:
    IndexForm(const IndexFormPlaces& places, std::string action, std::string engine)
        : IndexForm_Layout(places, std::move(action)), cEngine(std::move(engine)) {}

    const std::string cEngine;  // the table's engine name

    // The save button follows the entries: enabled while a key is given and the tag suits the engine.
    void afterEachEvent() override;

  protected:
    void createLayout() override;

    // Stores what the form holds; false when a check failed or the user cancelled: the dialog stays.
    virtual bool save() = 0;

    // For an NTX engine, the file the user names in the save dialog replaces `file` (the focus comes back
    // where it was); false when that dialog was cancelled. Other engines keep `file`.
    bool askNtxFile(std::string& file) const;
    // Whether the key and, when one is given, the FOR condition can be evaluated, and the tag fits a
    // compound index file whole; what is wrong is shown.
    bool entriesValid() const;

  private:
    // Appends the marked field row's key text to the key, unless the key holds it already.
    void AddFieldToKey();
    void SaveAndClose();
};

}  // namespace zy::tools
