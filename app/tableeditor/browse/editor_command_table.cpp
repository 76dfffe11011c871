/*
 * Builds the single list of editor commands and turns an entry of it into a callback that a menu,
 * a toolbar button or a key can hold. An entry carries either a plain function or a pointer to a
 * member of FrameActions, which is looked up only when CommandCallback is given a frame. The list
 * is made on first request and shared read-only after that. When a callback runs, it first stores
 * the open cell edit and then calls the command.
 */
#include "app/tableeditor/browse/editor_command_table.h"

#include "app/getfields/xbp_get_column.h"

#include "app/tableeditor/browse/editor_commands.h"
#include "app/tableeditor/tools/data_tools.h"
#include "platform/gui/keys.h"
#include "platform/gui/typed_callback.h"

namespace zy {

namespace {

// Function keys are numbered in sequence, so kF2 + n is F(2 + n): the filter command's kF2 + 4 is
// 65653, F6.
constexpr int kF2 = xpp::KEY_VIRTUAL + 113;  // F2 65649 ... F9 65656
// A Ctrl+letter code is the letter's place in the alphabet: C is 3, V is 22, X is 24.
constexpr int kCtrlC = 3, kCtrlV = 22, kCtrlX = 24;

std::vector<EditorCommand> MakeCommands() {
    using F = FrameActions;
    const char* file = "~File";
    const char* utilities = "~Utilities";
    // The action is a bare function pointer, so a lambda passed here cannot capture; a command
    // with an argument gets one lambda per value, as Bulk Delete and Bulk Recall do.
    const auto item = [](const char* menu, const char* caption, void (*action)(), int key = 0,
                         bool separatorBefore = false) {
        EditorCommand c;
        c.menu = menu;
        c.caption = caption;
        c.action = action;
        c.key = key;
        c.separatorBefore = separatorBefore;
        return c;
    };
    // Adds the toolbar data to an entry made by either of the other helpers. The place is
    // independent of list order: Exit is listed before Close but stands at 7, Close at 1.
    const auto button = [](EditorCommand c, int bitmap, int toolPos, const char* tip) {
        c.bitmap = bitmap;
        c.toolPos = toolPos;
        c.tip = tip;
        return c;
    };
    const auto frame = [](const char* menu, const char* caption, std::function<void()> F::*action,
                          bool separatorBefore = false) {
        EditorCommand c;
        c.menu = menu;
        c.caption = caption;
        c.frameAction = action;
        c.separatorBefore = separatorBefore;
        return c;
    };
    // An entry with a null menu is reached by its toolbar button alone. The places 0 to 8 are each
    // used once, so a new button needs a free number or a renumbering.
    return {
        item(file, "~New", [] { Structure(true); }),
        button(frame(file, "~Open", &F::open), 200, 0, "Open table"),
        frame(file, "~Options", &F::options, true),
        button(frame(file, "~Exit", &F::exit, true), 202, 7, "Exit Visual Kestrix++"),
        button(frame(nullptr, nullptr, &F::close), 201, 1, "Close table"),

        item(utilities, "Cut", CutField, kCtrlX),
        item(utilities, "Copy", CopyField, kCtrlC),
        item(utilities, "Paste", PasteField, kCtrlV),
        button(item(utilities, "Scope/Filter", SetScope, kF2 + 4, true), 205, 5, "Set scope and/or filter"),
        item(utilities, "Goto", GotoRecord, xpp::keyAlt('G')),
        item(utilities, "Seek", SeekRecord, xpp::keyAlt('S')),
        item(utilities, "Locate", LocateRecords, xpp::keyAlt('L')),
        item(utilities, "Insert", InsertRec, xpp::keyAlt('I'), true),
        item(utilities, "Duplicate", DupRecord, kF2),
        button(item(utilities, "Delete", DelRecord, kF2 + 1), 203, 2, "Delete current record - F3"),
        button(item(utilities, "Recall", RestRecord, kF2 + 2), 204, 3, "Restore last deleted record - F4"),
        item(utilities, "Bulk Replace", BulkReplace, xpp::keyAlt('R'), true),
        item(
            utilities, "Bulk Delete", [] { BulkDeleteRecall(true); }, xpp::keyAlt('D')),
        item(
            utilities, "Bulk Recall", [] { BulkDeleteRecall(false); }, xpp::keyAlt('U')),
        item(utilities, "Relations", SetRelations, xpp::keyAlt('E'), true),
        item(utilities, "Math Functions", MathFunc, xpp::keyAlt('M')),
        item(utilities, "Import", ImportData, xpp::keyAlt('A'), true),
        item(utilities, "Export", ExportData, xpp::keyAlt('C')),
        item(
            utilities, "Pack", [] { PackZapTable(true); }, xpp::keyAlt('K'), true),
        item(
            utilities, "Zap", [] { PackZapTable(false); }, xpp::keyAlt('Z')),
        item(utilities, "Freeze", FreezeCol, kF2 + 6, true),
        item(utilities, "Unfreeze", DefrostCol, kF2 + 7),
        button(item(nullptr, nullptr, SetIndex), 206, 4, "Index options"),
        button(item(nullptr, nullptr, [] { Structure(false); }), 208, 6, "Modify table structure"),

        button(frame("~Help", "~Show Help", &F::help), 207, 8, "Visual Kestrix++ Help"),
    };
}

}  // namespace

const std::vector<EditorCommand>& EditorCommands() {
    // Made once, read by every editor thread; never changed.
    static const std::vector<EditorCommand> commands = MakeCommands();
    return commands;
}

// The function is copied out of the frame now, so the frame may go away before the callback does,
// and a member assigned later is not picked up.
xpp::Callback CommandCallback(const EditorCommand& command, const FrameActions* frame) {
    std::function<void()> run;
    if (command.action)
        run = command.action;
    else if (frame && command.frameAction)
        run = frame->*command.frameAction;
    return xpp::typed([run = std::move(run)](xpp::XbpPartHandler&) {
        // With nothing to run, the cell being edited is left as it is.
        if (!run) return;
        // A value typed into a cell is the record's before any command looks at the table: the command's
        // key came after it, and a menu pick or a button leaves the cell editor open, unstored until a
        // focus change that may come only after the command (or never, when it asks nothing).
        if (auto column = XbpGetColumn::activeColumn()) column->storeEdit();
        run();
    });
}

}  // namespace zy
