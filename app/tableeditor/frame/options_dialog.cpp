// "Set Default Options".
#include "app/tableeditor/frame/options_dialog.h"

#include "app/common/ini_file.h"
#include "app/common/message_boxes.h"
#include "app/forms/modal_dialog.h"
#include "app/getfields/xbp_get.h"
#include "app/getfields/xbp_get_controller.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/file_dialog.h"
#include "app/tableeditor/core/xbp_main_dialog.h"
#include "app/tableeditor/frame/editor_settings.h"
#include "app/tableeditor/frame/options_dialog_layout.h"
#include "platform/dbe/engine_registry.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/typed_callback.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/sys/settings.h"
#include "platform/value/text.h"

namespace zy {

namespace {

// The dialog: the editor it sets, how it was left and the controller of its fields.
class OptionsDialog : public Options_Layout {
  public:
    using Options_Layout::Options_Layout;
    // True once "Save" was pressed; it stays false when the dialog ends another way.
    bool lSet = false;

    // The controller goes with the dialog: it holds the dialog, the dialog holds it.
    void destroy() override;

  protected:
    void createLayout() override;

  private:
    // Null until createLayout() has made the controls, and again after destroy().
    std::shared_ptr<XbpGetController> controller;

    // "Save": what the fields show goes into the editor's values through their data links, then to the
    // settings file and into force, while the dialog's controls are still there to ask.
    void save();
    void close() {
        lSet = false;
        PostDialogQuit();
    }
    // The toggles change the editor's shared state at the click; the settings file, SET_DELETED
    // and the info line follow in Save().
    void toggleMultiUser() { state->lMultiUser = !state->lMultiUser; }
    void toggleShowDeleted() { state->lShowDeleted = !state->lShowDeleted; }
    void engineChosen(const xpp::Value& item) {
        // Choosing an engine only proposes a matching extension and description in the fields; the
        // editor's cDBE changes in Save().
        if (item.isNumber()) SetFileType(oDbe->getItem(int(item.num())), *FileExt, *ExtDesc);
    }
};

// Writes and applies what the dialog set.
void Save(EditorState& s, const std::string& chosenDbe) {
    const xpp::Value section("DEFAULTS");
    // The file is loaded whole, changed in memory and written back once at the end.
    IniArray aIniFile = IniLoad(kEditorIni);
    // The order matters: LoadDbeSettings reads the section named by cDBE and applies it to the
    // default engine, so both must be the new engine before the call. With an unchanged engine the
    // "DBE" key is not touched.
    if (chosenDbe != s.cDBE) {
        s.cDBE = chosenDbe;
        xpp::dbeSetDefault(s.cDBE);
        IniPut(aIniFile, section, xpp::Value("DBE"), s.cDBE);
        LoadDbeSettings();
    }
    IniPut(aIniFile, section, xpp::Value("TABLE_EXT"), s.cExtension);
    IniPut(aIniFile, section, xpp::Value("EXT_DESC"), s.cExtDesc);
    // Stored back in the state too, so the file and the running editor hold the same form.
    s.cDirectory = DirectoryWithSeparator(s.cDirectory);
    IniPut(aIniFile, section, xpp::Value("DATA_DIR"), s.cDirectory);
    // The sense is inverted: SET DELETED ON hides deleted records, so lShowDeleted = true is
    // written as "Off".
    IniPut(aIniFile, section, xpp::Value("SET_DELETED"), s.lShowDeleted ? "Off" : "On");
    xpp::set(xpp::SET_DELETED, xpp::Value(s.lShowDeleted ? "OFF" : "ON"));
    IniPut(aIniFile, section, xpp::Value("MULTI_USER"), s.lMultiUser ? "True" : "False");
    // A failed write is only reported; the settings already applied stay in force for this editor.
    if (!IniSave(aIniFile, kEditorIni)) Errm(std::string(kEditorIni) + " could not be written");
    if (auto main = std::dynamic_pointer_cast<XbpMainDialog>(xpp::setAppWindow()); main && main->oInfoLine)
        main->oInfoLine->setCaption(xpp::Value(InfoLineText(s.lMultiUser, s.lShowDeleted)));
}

void OptionsDialog::createLayout() {
    Options_Layout::createLayout();
    for (const auto& name : VisibleEngines()) oDbe->addItem(name);
    oDbe->sle()->setData(state->cDBE);
    xpp::on(oDbe, &xpp::XbpComboBox::itemSelected, &OptionsDialog::engineChosen);
    xpp::on(MultiUser, &xpp::XbpCheckBox::selected, &OptionsDialog::toggleMultiUser);
    xpp::on(ShowDeleted, &xpp::XbpCheckBox::selected, &OptionsDialog::toggleShowDeleted);
    xpp::on(SaveButton, &xpp::XbpPushButton::activate, &OptionsDialog::save);
    xpp::on(CloseButton, &xpp::XbpPushButton::activate, &OptionsDialog::close);
    // Made after the controls, since it serves the fields of the finished dialog.
    controller = std::make_shared<XbpGetController>(self<xpp::XbpWindow>());
    controller->create();
    controller->read(1, false);
    firstFocus = oDbe;
}

void OptionsDialog::destroy() {
    // The window goes first, then its controller. The reset breaks the mutual hold between the two
    // and makes a second call skip the controller.
    Options_Layout::destroy();
    if (controller) controller->destroy();
    controller.reset();
}

void OptionsDialog::save() {
    lSet = true;
    // Must come before Save(), which reads the extension, description and directory from the
    // state. The engine has no such step, so its text is read from the combo box and passed along.
    controller->getData();
    Save(*state, oDbe->sle()->getData());
    PostDialogQuit();
}

}  // namespace

std::string DirectoryWithSeparator(const std::string& cDirectory) {
    // "data" becomes "data/", and "data//" loses one separator and is returned as "data/". A
    // closing backslash is kept as it is. An empty or blank name gives "/".
    std::string dir = xpp::alltrim(cDirectory);
    const auto separator = [](char c) { return c == '/' || c == '\\'; };
    // One closing separator: any further ones before it go.
    while (dir.size() > 1 && separator(dir.back()) && separator(dir[dir.size() - 2])) dir.pop_back();
    if (!dir.empty() && separator(dir.back())) return dir;
    return dir + "/";
}

void SetFileType(const std::string& cDbe, XbpGet& oFileExt, XbpGet& oExtDesc) {
    // A case-sensitive search anywhere in the engine's name, tried in order: "FOXCDX" gives DBF,
    // "SDFDBE" gives SDF and "DELDBE" gives CSV.
    const auto has = [&](const char* part) { return cDbe.find(part) != std::string::npos; };
    const char* ext = nullptr;
    const char* desc = nullptr;
    if (has("DBF") || has("FOX")) {
        ext = "DBF";
        desc = "DBF Files";
    } else if (has("SDF")) {
        ext = "SDF";
        desc = "SDF Files";
    } else if (has("DEL")) {
        ext = "CSV";
        desc = "CSV Files";
    } else {
        // Any other engine leaves both fields as they are.
        return;
    }
    oFileExt.SetData(xpp::Value(std::string(ext)));
    oExtDesc.SetData(xpp::Value(std::string(desc)));
}

void SetOptions() {
    const EditorStateRef state = editorState();
    if (!state) return;
    // The dialog shares this state rather than a copy, so its changes reach the calling thread's
    // editor directly.
    RunModal<OptionsDialog>(nullptr, state);
}

}  // namespace zy
