// The "Create Index" form, one for its two callers: the table editor's index manager creates an order from
// it (CreateIndexDialog, index_create.h), the data dictionary stores it as an index definition
// (dict::IndexDefDialog). The user composes a key from the table's fields or types it, gives a FOR condition,
// the Unique and Descending flags and, for CDX engines, a tag name; the caller's save() takes it from there.
#pragma once

#include <string>
#include <utility>

#include "app/tableeditor/tools/index_form_layout.h"

namespace zy::tools {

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
