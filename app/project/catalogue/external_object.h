// External_Object: the external object window on a record of XOBJ: an object file's path, picked with "..."
// or typed, and a comment. "Save" runs SaveXobj, "Delete" DelXobj,
// each followed by Opened.edited.
#pragma once

#include <string>

#include "app/forms/opened_as.h"
#include "app/project/catalogue/external_object_layout.h"

namespace zy {

class External_Object : public External_Object_Layout {
  public:
    using External_Object_Layout::External_Object_Layout;
    XBP_CLASS(External_Object, External_Object_Layout);

    OpenedAs<External_Object> Opened;  // set before create by the code that opens the window (edited alone)

    std::string ProjID;       // the ID of the project that owns the object file (10 characters)
    bool AppendFlag = false;  // create appends a new blank record to XOBJ

    // REQUIRES: XOBJ open in the calling thread, positioned on the record to edit unless AppendFlag.
    // Appends the blank record when AppendFlag, binds the window to XOBJ's current record, loads the
    // fields, shows the window and gives it the focus.
    void create() override;
    // "Error- No Object path" for a blank path; else the save of external_entry.h.
    bool SaveXobj();
    // The delete of external_entry.h.
    bool DelXobj();

  protected:
    // "..." picks a file into Objname: "External Object File", "*.OBJ".
    void createLayout() override;
};

}  // namespace zy
