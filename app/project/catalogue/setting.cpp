/*
 * Runs the tool settings window on one SETTINGS record: create gives an empty table its first
 * record, has the base build the controls and loads them. Save and the close box end in the same
 * helper, which deals with the area before the window goes. OpenSettings is the route through the
 * main window's opener, and it marks the window so that the area stays open afterwards.
 */
#include "app/project/catalogue/setting.h"

#include "app/common/area_scope.h"
#include "app/common/focus_owner.h"
#include "app/filetools/dir_picker.h"
#include "app/forms/caption_collection.h"
#include "app/project/catalogue/catalogue_damage.h"
#include "app/project/catalogue/catalogue_open.h"
#include "app/project/catalogue/close_area.h"
#include "app/shell/directory_functions.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/typed_callback.h"

namespace zy {

namespace {

constexpr const char* kPrograms = "*.EXE";

// Ends the window; the SETTINGS area goes with it unless its opener keeps it.
void CloseWithArea(Setting& w) {
    // The area goes first, because its name is read from the window that the next call ends.
    if (!w.Opened.byOpener) CloseAreaNamed(w.DbArea);
    CloseToOwner(w);
}

// Wires a "..." button to FindFile on `field` with `title`.
void FindInto(const std::shared_ptr<xpp::XbpPushButton>& button, const std::shared_ptr<xpp::XbpSle>& field,
              std::string title) {
    // The handler holds the field weakly, so the button does not keep it alive; once the field is
    // gone, lock gives null and a click does nothing.
    const std::weak_ptr<xpp::XbpSle> target = field;
    xpp::on(button, &xpp::XbpPushButton::activate, [target, title](xpp::XbpPushButton&) {
        if (auto f = target.lock()) FindFile(f, title, kPrograms);
    });
}

}  // namespace

Setting::Setting(xpp::XbpPartRef owner, std::optional<xpp::Point> pos, std::optional<xpp::Size> size,
                 xpp::PresParams pp)
    : Settings_Layout(std::move(owner), pos, size, std::move(pp)) {}

void Setting::createLayout() {
    Settings_Layout::createLayout();
    xpp::on(*this, &xpp::XbpDialog::close, [](Setting& w) { CloseWithArea(w); });
    xpp::on(*SaveButton, &xpp::XbpPushButton::activate, [](Setting& w) {
        // A damaged table keeps the window open with what was typed.
        if (!CatalogueWritable({w.DbArea})) return;
        // The answer of getData is not used, so the window closes whether or not the record was
        // written.
        w.getData();
        CloseWithArea(w);
    });
    FindInto(CompilerFind, Compiler, "Compiler");
    FindInto(LinkerFind, Linker, "Linker");
    FindInto(EditorFind, Editor, "Editor");
    FindInto(FormFind, Formdesign, "FormDesigner");
    FindInto(RescompFind, Rescomp, "ResourceCompiler");
    FindInto(ProfilerFind, Profiler, "Profiler");
    FindInto(DBUFind, Dbuprog, "DBU Program");
    FindInto(HelpFind, Helpprog, "Help Program");
    FindInto(GraphFind, Graphprog, "Graphic Editor Program");
    FindInto(Other1Find, Other1, "Other1 Program");
    FindInto(Other2Find, Other2, "Other2 Program");
    xpp::on(*OBJDirFind, &xpp::XbpPushButton::activate, [](Setting& w) { Set_Dir(w.sleObjDir); });
}

void Setting::create() {
    // Alias and area are set before the base create, because the data links made in createLayout
    // take their alias from SETTINGS.
    SETTINGS = "SETTINGS";
    DbArea = SETTINGS;
    {
        // lastRec and dbAppend work on the current area, so DbArea is selected for this block.
        AreaScope in(DbArea);
        // A record cut short since the table was opened is not written over by a new one.
        if (xpp::lastRec() == 0 && TableDamage("SETTINGS").empty() && xpp::dbAppend()) {
            // The appended record is locked; committing before unlocking writes it out before
            // others can lock it.
            xpp::dbCommit();
            xpp::dbUnlock();
        }
    }
    Settings_Layout::create();
    aCaptionObjs = GetCaptionObj(*drawingArea());
    Translate();
    setData();
    show();
    xpp::setAppFocus(std::dynamic_pointer_cast<xpp::XbpWindow>(selfRef()));
}

bool Setting::OpenDBF() {
    return OpenSETTINGS();
}

void OpenSettings(IDEmain& main, const xpp::XbpWindowRef& o) {
    main.SettingsOpener().Open(o, {.make = [](const xpp::XbpWindowRef& owner) -> std::shared_ptr<VeksDialog> {
                                       auto w = std::make_shared<Setting>(owner);
                                       // Set before the window is handed back, so that
                                       // CloseWithArea leaves the area open for it.
                                       w->Opened.byOpener = true;
                                       return w;
                                   },
                                   .focus = nullptr});
}

}  // namespace zy
