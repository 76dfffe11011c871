// External_Library: the external library window on a record of XLIB: a library's path, picked with "..."
// or typed, and a comment. "Save" runs SaveXlib, "Delete" DelXlib,
// each followed by Opened.edited.
#pragma once

#include <string>

#include "app/forms/opened_as.h"
#include "app/project/catalogue/external_library_layout.h"

namespace zy {

class External_Library : public External_Library_Layout {
  public:
    using External_Library_Layout::External_Library_Layout;
    XBP_CLASS(External_Library, External_Library_Layout);

    OpenedAs<External_Library> Opened;  // set before create by the code that opens the window (edited alone)

    std::string ProjID;       // the ID of the project that owns the library (10 characters)
    bool AppendFlag = false;  // create appends a new blank record to XLIB

    // REQUIRES: XLIB open in the calling thread, positioned on the record to edit unless AppendFlag.
    // Appends the blank record when AppendFlag, binds the window to XLIB's current record, loads the
    // fields, shows the window and gives it the focus.
    void create() override;
    // "Error- No Library path" for a blank path; else the save of external_entry.h.
    bool SaveXlib();
    // The delete of external_entry.h.
    bool DelXlib();

  protected:
    // "..." picks a file into Dllname: "External Library", "*.LIB".
    void createLayout() override;
};

}  // namespace zy
