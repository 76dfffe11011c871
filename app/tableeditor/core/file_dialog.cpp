#include "app/tableeditor/core/file_dialog.h"

#include <algorithm>

#include "app/tableeditor/core/editor_state.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/xbp_file_dialog.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/error.h"
#include "platform/sys/path.h"
#include "platform/value/text.h"

namespace zy {

std::string FilePath(std::string_view cFile) {
    const auto cut = cFile.find_last_of("/\\");
    return cut == std::string_view::npos ? std::string() : std::string(cFile.substr(0, cut + 1));
}

std::vector<std::string> VisibleEngines() {
    std::vector<std::string> names;
    const xpp::Value list = xpp::dbeList();
    if (list.isArray())
        for (const auto& row : *list.arr()) {
            if (!row.isArray() || row.arr()->size() < 2) continue;
            const auto& r = *row.arr();
            if (r[0].isString() && !(r[1].isLogical() && r[1].log())) names.push_back(r[0].str());
        }
    std::sort(names.begin(), names.end());
    return names;
}

std::string SaveAsOnDisk(xpp::XbpFileDialog& dialog, const std::string& folder, const std::string& mask) {
    // The dialog shows and answers the program's text.
    const xpp::Value chosen = dialog.saveAs(xpp::shownDiskName(folder) + mask, true);
    if (!chosen.isString() || xpp::alltrim(chosen.str()).empty()) return {};
    return xpp::diskCreationPath(chosen.str());
}

xpp::Value ReadFile(const xpp::Value& lMultiple, const std::string& cFolder) {
    const xpp::XbpWindowRef focus = xpp::setAppFocus();
    xpp::XbpFileDialog dlg;
    dlg.fileFilters = {
        {"DBF Files", "*.DBF"}, {"CSV Files", "*.CSV"}, {"SDF Files", "*.SDF"}, {"TXT Files", "*.TXT"}};
    xpp::Value result;
    try {
        const bool multiple = !lMultiple.isLogical() || lMultiple.log();
        auto s = editorState();
        std::string folder = !cFolder.empty() ? cFolder : s ? s->cDirectory : std::string();
        // The data directory comes from the command line or the settings file, with or without its
        // closing separator; without it the mask would name the folder's parent.
        if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
        // The folder is as the file system spells it, and so are the names the dialog answers: a file whose
        // name the program's text cannot hold comes back as its own.
        const std::string mask = folder + "*." + (s ? s->cExtension : "DBF");
        dlg.center = true;
        dlg.diskNames = true;
        dlg.create();
        result = dlg.open(mask, true, multiple);
        dlg.destroy();
        if (result.isString()) result = xpp::Value(xpp::resolvePath(result.str()));
        if (result.isArray())
            for (auto& f : *result.arr())
                if (f.isString()) f = xpp::Value(xpp::resolvePath(f.str()));
        xpp::setAppFocus(focus);
    } catch (const xpp::BreakException&) {
        // Ends quietly where it stands.
    }
    return result;
}

}  // namespace zy
