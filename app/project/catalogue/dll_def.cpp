/*
 * Runs the window that edits one DLL record: its name, its comment and the program files that
 * belong to it. Creating the window loads the stored list and the folder's files into two list
 * boxes, the arrow buttons move names between them, and a save writes the right-hand list back as
 * one serialised value. Deleting removes the record first and the files on disk after it. Saving
 * and deleting destroy the window only when they succeed.
 */
#include "app/project/catalogue/dll_def.h"

#include <algorithm>

#include "app/common/area_scope.h"
#include "app/forms/caption_collection.h"
#include "app/project/catalogue/external_entry.h"
#include "app/project/catalogue/project_row.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/typed_callback.h"
#include "platform/sys/directory.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/path.h"
#include "platform/value/text.h"
#include "platform/value/var_bin.h"

namespace zy {

namespace {

constexpr const char* kProgramField = "DLLPROGRAM";

// Only `text` is upper-cased, so `part` must be given in capitals to match.
bool Contains(const std::string& text, const char* part) {
    return xpp::upper(text).find(part) != std::string::npos;
}

// Moves the marked items of `from` to the end of `to`, in list order, and unmarks what stays in `from`.
void MoveMarked(xpp::XbpListBox& from, xpp::XbpListBox& to) {
    const std::vector<int> marked = from.getData();
    for (const int item : marked) to.addItem(from.getItem(item));
    // Deletes from the last marked item back to the first, so the numbers still to come stay
    // right: with 2 and 5 marked, removing 2 first would turn item 5 into item 4.
    for (auto it = marked.rbegin(); it != marked.rend(); ++it) from.delItem(*it);
    from.setData({});
}

// The stored program list of the current record: empty for an empty field; nullopt when the field holds
// bytes that are no serialised list of names.
std::optional<std::vector<std::string>> StoredPrograms() {
    const xpp::Value field = xpp::fieldGet(kProgramField);
    std::vector<std::string> names;
    // A field that is not text counts as an empty list too, not as an unreadable one.
    if (!field.isString() || field.str().empty()) return names;
    const xpp::Value list = xpp::bin2Var(field.str());
    if (!list.isArray()) return std::nullopt;
    for (const xpp::Value& name : *list.arr()) {
        if (!name.isString()) return std::nullopt;
        names.push_back(name.str());
    }
    return names;
}

// Erases `name` in `dir` when such a file exists; tells the user when it cannot be erased.
void EraseIfThere(const std::string& dir, const std::string& name) {
    if (name.empty()) return;
    const std::string path = xpp::joinPath(dir, name);
    if (!xpp::file(xpp::diskPath(path))) return;
    if (xpp::fErase(xpp::diskPath(path)) != 0) xpp::msgBox("ERROR- Could not erase " + path);
}

}  // namespace

DllFiles DllFileNames(const std::string& storedName) {
    // Keeps only the last path component, so a folder in the stored name is dropped and the
    // caller's directory decides where the files are.
    const std::string name = xpp::alltrim(xpp::baseName(xpp::alltrim(storedName)));
    if (name.empty()) return {};
    if (Contains(name, ".DLL")) {
        // "Tools.dll" gives the stem "Tools" and so "Tools.LIB"; a name of just four characters
        // leaves an empty stem.
        const std::string stem = name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
        return {name, stem + ".LIB"};
    }
    // Plain "Tools" gives "Tools.DLL" and "Tools.LIB".
    return {name + ".DLL", Contains(name, ".LIB") ? name : name + ".LIB"};
}

void DLL_Def::createLayout() {
    DLL_Def_Layout::createLayout();
    xpp::on(*ToDll, &xpp::XbpPushButton::activate, &DLL_Def::movetosel);
    xpp::on(*FromDll, &xpp::XbpPushButton::activate, &DLL_Def::movetounsel);
    xpp::on(*SaveButton, &xpp::XbpPushButton::activate, [](DLL_Def& w) { RunEdit(w, &DLL_Def::SaveProg); });
    xpp::on(*DelButton, &xpp::XbpPushButton::activate, [](DLL_Def& w) { RunEdit(w, &DLL_Def::DelDll); });
}

void DLL_Def::create() {
    DLLS = "DLLS";
    DbArea = DLLS;
    // The blank row is appended before the window is built, so that the window binds to it and not
    // to the record that was current before.
    if (AppendFlag) AppendBlankRow(DLLS);
    DLL_Def_Layout::create();
    setData();
    aCaptionObjs = GetCaptionObj(*drawingArea());
    Translate();
    LoadProg();
    show();
    xpp::setAppFocus(std::dynamic_pointer_cast<xpp::XbpWindow>(selfRef()));
}

void DLL_Def::movetosel() {
    MoveMarked(*AllProg, *DllPrograms);
}

void DLL_Def::movetounsel() {
    MoveMarked(*DllPrograms, *AllProg);
}

std::vector<std::string> DLL_Def::GetArray() const {
    std::vector<std::string> names;
    // List items are numbered from 1, so the loop runs up to and including numItems().
    for (int n = 1; n <= DllPrograms->numItems(); ++n) names.push_back(xpp::alltrim(DllPrograms->getItem(n)));
    return names;
}

bool DLL_Def::LoadProg() {
    std::optional<std::vector<std::string>> stored;
    {
        // The scope ends before the message below, so the caller's area is selected again by the
        // time the box is shown.
        AreaScope area(DbArea);
        xpp::dbGoto(CurrentRec);
        stored = StoredPrograms();
    }
    if (!stored) {
        xpp::msgBox("ERROR- The DLL's program list could not be read");
        // Loading goes on with an empty list, so no file is taken out of the offer.
        stored.emplace();
    }
    std::vector<std::string> files;
    // Files whose names the catalogue cannot hold are not offered (the scan tells them).
    const xpp::Value listing = xpp::directoryOf(xpp::addSeparator(WorkDir) + "*.prg");
    // Each entry of the listing is itself an array, and F_NAME counts from 1, hence the - 1.
    for (const xpp::Value& entry : *listing.arr()) files.push_back((*entry.arr())[xpp::F_NAME - 1].str());
    // A stored name takes the first file whose name begins with it out of the offer.
    for (const std::string& name : *stored) {
        // A stored "MAIN" takes out "MAIN.PRG". At most one file goes for each stored name, and
        // the listing's own order decides which, as the sort comes later.
        const auto held = std::find_if(files.begin(), files.end(),
                                       [&](const std::string& file) { return file.starts_with(name); });
        if (held != files.end()) files.erase(held);
    }
    std::sort(files.begin(), files.end());
    std::sort(stored->begin(), stored->end());
    // Both lists are emptied first, so that loading again does not double the names.
    AllProg->clear();
    DllPrograms->clear();
    for (const std::string& file : files) AllProg->addItem(xpp::alltrim(file));
    for (const std::string& name : *stored) DllPrograms->addItem(xpp::alltrim(name));
    return true;
}

bool DLL_Def::SaveProg() {
    const std::vector<std::string> programs = GetArray();
    if (xpp::alltrim(Dllname->editBuffer()).empty()) {
        xpp::msgBox("Error- No DLL name");
        xpp::setAppFocus(Dllname);
        return false;
    }
    // With no programs this stays an empty text, which StoredPrograms reads back as an empty list.
    std::string stored;
    if (!programs.empty()) {
        xpp::Array list;
        for (const std::string& p : programs) list.push_back(xpp::Value(p));
        stored = xpp::var2Bin(xpp::Value::array(std::move(list))).value_or(std::string());
    }
    // The program list is not a bound field, so this callback writes it as part of the row's save.
    const bool saved =
        SaveProjectRow(*this, ProjID, [&stored] { xpp::fieldPut(kProgramField, xpp::Value(stored)); });
    if (!saved) return false;
    destroy();
    return true;
}

bool DLL_Def::DelDll() {
    const int answer = xpp::confirmBox(std::dynamic_pointer_cast<xpp::XbpWindow>(selfRef()),
                                       "This will delete this DLL and LIB. Continue?", "Delete DLL",
                                       xpp::MBOX_YESNO, xpp::MBOX_ICON_EXCLAMATION);
    if (answer != xpp::MBOX_RET_YES || xpp::alltrim(Dllname->editBuffer()).empty()) return false;
    std::string storedName;
    const bool deleted =
        DeleteProjectRow(*this, [&storedName] { storedName = xpp::fieldGet("DLLNAME").str(); });
    if (!deleted) return false;
    // Files are erased only after the row is deleted, so a refused delete leaves them on disk.
    const DllFiles files = DllFileNames(storedName);
    EraseIfThere(WorkDir, files.dll);
    EraseIfThere(WorkDir, files.lib);
    destroy();
    return true;
}

}  // namespace zy
