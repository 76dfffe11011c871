// The table editor's commands, each listed once with every way a user reaches it: its item in the menu
// bar, its key in a table's browse, its toolbar button. The menu bar, the toolbar and the browse's key table
// are built from this one table, and every command runs guarded: a break (the user cancelling the recovery
// of a run-time error) ends the command and the editor goes on.
#pragma once

#include <functional>
#include <vector>

#include "platform/gui/xbp_part.h"

namespace zy {

// The commands of the editor's frame (its main window and help), which the table names but this layer
// cannot run: the frame gives them when it builds its menus and toolbar.
struct FrameActions {
    std::function<void()> open;
    std::function<void()> close;
    std::function<void()> options;
    std::function<void()> exit;
    std::function<void()> help;
};

struct EditorCommand {
    const char* menu = nullptr;     // "~File", "~Utilities" or "~Help": an item there, in table order
    const char* caption = nullptr;  // the item's caption
    bool separatorBefore = false;   // a separator line goes before the item
    int key = 0;                    // the key that runs it in a table's browse (0: none)
    int bitmap = 0;                 // its toolbar button's bitmap (0: none)
    int toolPos = 0;                // the button's place on the toolbar, from the left
    const char* tip = nullptr;      // the button's tip, also its name
    void (*action)() = nullptr;     // the command, or else the frame's:
    std::function<void()> FrameActions::*frameAction = nullptr;
};

// Every command of the editor.
const std::vector<EditorCommand>& EditorCommands();

// The callback that runs `command` guarded; `frame` gives the frame's commands (null: they do nothing).
xpp::Callback CommandCallback(const EditorCommand& command, const FrameActions* frame);

}  // namespace zy
