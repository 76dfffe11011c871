// NewDirectory: the make-directory window. "..." opens a directory picker for DirName; "Create" makes the
// folder DirName names (its parent must exist) and closes the window, or says why nothing was made and stays.
#pragma once

#include "app/filetools/new_directory_layout.h"

namespace zy {

class NewDirectory : public NewDirectory_Layout {
  public:
    using NewDirectory_Layout::NewDirectory_Layout;
    XBP_CLASS(NewDirectory, NewDirectory_Layout);

    // The layout's window (centred on its parent), then shown with the focus.
    void create() override;
    // Makes the folder of DirName's trimmed text. An existing folder that takes files says
    // "Directory allready exists!"; a refusal says "ERROR- Directory not created!" with the folder, why and
    // what to do. True when made.
    bool Make_it();

  protected:
    void createLayout() override;
};

}  // namespace zy
