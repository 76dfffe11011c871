/*
 * Keeps one function per tool in a table shared by the whole program, and runs the one asked for
 * in the caller's thread.
 */
#include "app/tableeditor/frame/tool_hooks.h"

#include <array>
#include <mutex>
#include <utility>

namespace zy {

namespace {

// Program-wide: the tools are installed once for every editor thread.
std::mutex gToolsMu;
std::array<std::function<void()>, 5> gTools;

void Run(EditorTool tool) {
    std::function<void()> entry;
    {
        std::lock_guard lock(gToolsMu);
        // The entry is copied under the lock and called after it is released; a tool that installs
        // another would otherwise block on the mutex it holds.
        entry = gTools[std::size_t(tool)];
    }
    if (entry) entry();
}

}  // namespace

std::function<void()> SetEditorTool(EditorTool tool, std::function<void()> entry) {
    std::lock_guard lock(gToolsMu);
    return std::exchange(gTools[std::size_t(tool)], std::move(entry));
}

void SetRelations() {
    Run(EditorTool::SetRelations);
}
void MathFunc() {
    Run(EditorTool::MathFunc);
}
void ImportData() {
    Run(EditorTool::ImportData);
}
void ExportData() {
    Run(EditorTool::ExportData);
}
void SetIndex() {
    Run(EditorTool::SetIndex);
}

}  // namespace zy
