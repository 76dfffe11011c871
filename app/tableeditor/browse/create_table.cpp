// "Create": a new, empty table from the structure editor's rows.
#include <string>

#include "app/common/expression_test.h"
#include "app/common/message_boxes.h"
#include "app/tableeditor/browse/create_modify.h"
#include "app/tableeditor/browse/structure_editor.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/file_dialog.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/table_path.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/xbp_file_dialog.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/error.h"
#include "platform/sys/file_io.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/path.h"

namespace zy {

namespace {

// Whether the file a new table named `name` is written to exists: the file of that very name (a name that
// differs in letter case is another file), as the table engine creates it.
bool NewFileExists(const std::string& name) {
    return xpp::fileExists(xpp::creationPath(name));
}

// The name the user chose for the new table; "" when the dialog was cancelled.
std::string ChooseNewFile(const EditorState& s) {
    xpp::XbpFileDialog dlg;
    dlg.fileFilters = {{s.cExtDesc, s.cExtension}};
    dlg.center = true;
    dlg.defExtension = s.cExtension;
    dlg.create();
    std::string chosen;
    for (;;) {
        const std::string name = SaveAsOnDisk(dlg, xpp::addSeparator(s.cDirectory), "*." + s.cExtension);
        if (name.empty()) break;
        if (!NewFileExists(name) || YesNo("File already exists, overwrite", std::string("Overwrite"))) {
            chosen = name;
            break;
        }
    }
    dlg.destroy();
    return chosen;
}

// The index files of the table's own base name, which an open through an NTX or CDX engine would take up.
// They belonged to the table just replaced; left behind they would hold its keys for the new empty table.
bool EraseOldIndexes(const std::string& cFile) {
    const std::string stem = xpp::dirOf(cFile) + [&] {
        const std::string base = xpp::baseName(cFile);
        const auto dot = base.rfind('.');
        return dot == std::string::npos ? base : base.substr(0, dot);
    }();
    // Their stem is the table's as written (a stem without lower-case letters in any letter case); the
    // extension in either case.
    for (const char* ext : {".NTX", ".ntx", ".CDX", ".cdx"}) {
        const std::string index = stem + ext;
        if (!NewFileExists(index)) continue;
        const std::string found = xpp::creationPath(index);
        if (xpp::fErase(found) == -1) {
            Errm(xpp::shownDiskName(found) + " deletion error " + std::to_string(xpp::fError()) + " occured");
            return false;
        }
    }
    return true;
}

}  // namespace

void CreateTable(StructureEditor& editor) {
    auto s = editorState();
    if (!s) return;
    const xpp::XbpWindowRef oFocus = xpp::setAppFocus();
    if (!StructureOK(editor.rows, editor.original) || !YesNo("Create new table", std::string("Create")))
        return;
    const std::string cFile = ChooseNewFile(*s);
    if (oFocus) xpp::setAppFocus(oFocus);
    if (cFile.empty()) return;
    const bool replacing = NewFileExists(cFile);
    std::string refused;
    try {
        // A write the system refuses (a full disk) is told here; the program goes on.
        refused = RunTypedTexts({}, [&] { xpp::dbCreate(cFile, StructureArray(editor.rows)); });
    } catch (const xpp::BreakException&) {
        return;  // the error handler has shown the engine's refusal and broken off
    }
    if (!refused.empty()) {
        Errm(refused);
        return;
    }
    if (!xpp::file(cFile)) {
        Errm("File creation error");
        return;
    }
    if (replacing && !EraseOldIndexes(cFile)) return;
    Inform("File created successfully", "Create");
}

}  // namespace zy
