#include "app/common/editor_flags.h"

#include <utility>

namespace zy {

namespace {
// Per thread: each editor thread runs one editor.
thread_local EditorFlagsRef tFlags;
}  // namespace

EditorFlagsRef editorFlags() {
    return tFlags;
}

EditorFlagsRef setEditorFlags(EditorFlagsRef flags) {
    return std::exchange(tFlags, std::move(flags));
}

}  // namespace zy
