// The table editor's main window and its help.
#pragma once

#include <memory>
#include <string>

#include "app/tableeditor/core/xbp_main_dialog.h"
#include "platform/gui/xbp_help.h"

namespace zy {

inline constexpr const char* kEditorTitle = XbpMainDialog::kSpec.title.data();

// Builds the editor's main window owned by `oOwner`: 0.8 of the calling thread's application window (the
// desktop when there is none) and centred on it, with menus, toolbar and help; shows it, makes it the
// thread's application window and gives it the focus. A break on the way returns the window as far as built.
std::shared_ptr<XbpMainDialog> DBAppSys(const xpp::XbpPartRef& oOwner);

// The editor's help object, made by the first call (with these arguments) and kept for the whole program;
// later calls answer the same object.
std::shared_ptr<xpp::XbpHelp> HelpObject(const std::string& cHelpFile = {}, const std::string& cTitle = {});

}  // namespace zy
