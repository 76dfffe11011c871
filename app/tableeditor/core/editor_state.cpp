#include "app/tableeditor/core/editor_state.h"

#include <utility>

namespace zy {

namespace {
// Per thread: each editor thread runs one editor.
thread_local EditorStateRef tState;
}  // namespace

EditorStateRef editorState() {
    return tState;
}

EditorStateRef setEditorState(EditorStateRef state) {
    setEditorFlags(state ? state->flags : nullptr);
    return std::exchange(tState, std::move(state));
}

}  // namespace zy
