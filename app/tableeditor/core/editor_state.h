// The shared state of one table editor: the variables that every part of the editor reads, the menu check's
// memory and the editor's flags. Each editor thread makes its own and attaches it to itself, so that two
// editors running at once keep out of each other's way and closing one ends only it.
#pragma once

#include <memory>
#include <string>

#include "app/common/editor_flags.h"
#include "platform/gui/xbp_window.h"
#include "platform/value/value.h"

namespace zy {

struct EditorState {
    std::string cDBE;                // engine offered first when a table is opened
    std::string cExtension = "DBF";  // extension the file dialogs offer
    std::string cExtDesc = "DBF Files";
    std::string cDirectory;          // start directory of the file dialogs, as given
    xpp::XbpWindowRef oFocusBrowse;  // browse of the focused table window; null when none
    std::string cFile;               // file name of the focused table
    std::string cPath;               // directory of the focused table
    bool lShowDeleted = true;
    bool lMultiUser = true;
    std::string cUpperCase = "CCODE,PCODE";
    xpp::Value aRelations = xpp::Value::array();  // relation list of the focused table window
    // Ok2loop and lHiliteGets: read by the tooltip thread and XbpBorder through the thread's flags.
    EditorFlagsRef flags = std::make_shared<EditorFlags>();
    bool lMenu = false;  // the editor loop last left "~Utilities" enabled
};
using EditorStateRef = std::shared_ptr<EditorState>;

// The state of the editor that runs in the calling thread; null in a thread that is no editor.
EditorStateRef editorState();
// Makes `state` the calling thread's editor state and its flags the thread's editor flags (null: none).
// Answers the previous state.
EditorStateRef setEditorState(EditorStateRef state);

}  // namespace zy
