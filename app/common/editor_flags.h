// The two flags of one table editor that the common services read: whether its loops go on, and whether
// entry controls get a focus frame. Each editor thread makes its own and attaches it to itself, so that
// closing one editor ends only that editor's loops.
#pragma once

#include <atomic>
#include <memory>

namespace zy {

struct EditorFlags {
    // True while the editor runs; the editor's main window clears it when it closes. Read by the
    // editor's loop and its tooltip thread in every pass.
    std::atomic<bool> Ok2loop{true};
    // Focus frames on: the INI's "HILITE_GETS" began with "ON".
    std::atomic<bool> lHiliteGets{false};
};
using EditorFlagsRef = std::shared_ptr<EditorFlags>;

// The flags of the editor that runs in the calling thread; null in a thread that is no editor.
EditorFlagsRef editorFlags();
// Makes `flags` the calling thread's editor flags (null: none). Answers the previous ones.
EditorFlagsRef setEditorFlags(EditorFlagsRef flags);

}  // namespace zy
