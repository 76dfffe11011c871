// "Set Default Options".
#include "app/tableeditor/frame/options_dialog.h"

#include <algorithm>

#include "app/common/ini_file.h"
#include "app/common/message_boxes.h"
#include "app/forms/controls.h"
#include "app/forms/modal_dialog.h"
#include "app/getfields/xbp_get.h"
#include "app/getfields/xbp_get_controller.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/file_dialog.h"
#include "app/tableeditor/core/xbp_main_dialog.h"
#include "app/tableeditor/frame/editor_settings.h"
#include "platform/dbe/engine_registry.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/sys/settings.h"
#include "platform/value/text.h"

namespace zy {

namespace {

using namespace kit;

xpp::Value link(const EditorStateRef& state, std::string EditorState::*member) {
    return xpp::makeBlock([state, member](std::span<const xpp::Value> a) {
        if (!a.empty() && a[0].isString()) (*state).*member = a[0].str();
        return xpp::Value((*state).*member);
    });
}

// The directory as its field edits it: with room after the path, so that End stands after its last
// character and typing there lengthens it, whatever length the path had when the dialog opened; stored
// without the blanks around it.
constexpr std::size_t kDirectoryRoom = 255;

xpp::Value directoryLink(const EditorStateRef& state) {
    return xpp::makeBlock([state](std::span<const xpp::Value> a) {
        if (!a.empty() && a[0].isString()) state->cDirectory = xpp::alltrim(a[0].str());
        const std::string& d = state->cDirectory;
        return xpp::Value(d + std::string(std::max(kDirectoryRoom, d.size() + 64) - d.size(), ' '));
    });
}

std::shared_ptr<XbpGet> field(const xpp::XbpPartRef& parent, xpp::Point pos, xpp::Size size,
                              const EditorStateRef& state, std::string EditorState::*member, const char* name,
                              const char* picture = "") {
    return xpp::createControl<XbpGet>(parent, pos, size, EntryColours(), [&](XbpGet& g) {
        g.dataLink = member == &EditorState::cDirectory ? directoryLink(state) : link(state, member);
        if (*picture) g.picture(xpp::Value(std::string(picture)));
        g.tabStop = true;
        g.setName(xpp::Value(std::string(name)));
    });
}

class Options_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"Set Default Options", {}, {473, 284}, WindowStyle::ModalUnlisted};
    // The fields edit `state`'s values through their data links.
    explicit Options_Layout(EditorStateRef state) : ModalDialog(kSpec), state(std::move(state)) {}

  protected:
    void createLayout() override;
    const EditorStateRef state;
    std::shared_ptr<xpp::XbpComboBox> oDbe;
    std::shared_ptr<XbpGet> FileExt;
    std::shared_ptr<XbpGet> ExtDesc;
    std::shared_ptr<xpp::XbpCheckBox> MultiUser;
    std::shared_ptr<xpp::XbpCheckBox> ShowDeleted;
    std::shared_ptr<XbpGet> DefDir;
    std::shared_ptr<xpp::XbpPushButton> SaveButton;
    std::shared_ptr<xpp::XbpPushButton> CloseButton;
};

void Options_Layout::createLayout() {
    const auto da = drawingArea();
    const auto group1 = GroupBox(da, {12, 120}, {120, 132}, "Default DBE");
    // A drop-down list: its entry part shows the choice and takes no typing.
    oDbe = adopted(ComboBox(group1, {12, 2}, {96, 108}, xpp::COMBO_DROPDOWNLIST, Name("Dbe")));
    const auto group2 = GroupBox(da, {144, 120}, {300, 132}, "Default settings");
    Label(group2, {12, 84}, {108, 24}, "File Extension");
    FileExt = adopted(field(group2, {156, 84}, {48, 24}, state, &EditorState::cExtension, "FileExt", "@!"));
    Label(group2, {12, 48}, {108, 24}, "Description");
    ExtDesc = adopted(field(group2, {156, 48}, {132, 24}, state, &EditorState::cExtDesc, "ExtDesc"));
    MultiUser = adopted(
        CheckBox(group2, {12, 12}, {96, 24}, "Multi User", Name("MultiUser"), Ticked(state->lMultiUser)));
    ShowDeleted = adopted(CheckBox(group2, {156, 12}, {96, 24}, "Show Deleted", Name("ShowDeleted"),
                                   Ticked(state->lShowDeleted)));
    const auto group3 = GroupBox(da, {12, 48}, {432, 60}, "Default Data Directory");
    Label(group3, {12, 12}, {84, 24}, "Directory");
    DefDir = adopted(field(group3, {108, 12}, {312, 24}, state, &EditorState::cDirectory, "DefDir"));
    SaveButton = Button(da, {240, 12}, {96, 24}, "Save", ButtonColours(), Name("Save"));
    CloseButton = Button(da, {348, 12}, {96, 24}, "Close", ButtonColours(), Name("Close"));
}

// The dialog: the editor it sets, how it was left and the controller of its fields.
class OptionsDialog : public Options_Layout {
  public:
    using Options_Layout::Options_Layout;
    bool lSet = false;

    // The controller goes with the dialog: it holds the dialog, the dialog holds it.
    void destroy() override;

  protected:
    void createLayout() override;

  private:
    std::shared_ptr<XbpGetController> controller;

    // "Save": what the fields show goes into the editor's values through their data links, then to the
    // settings file and into force, while the dialog's controls are still there to ask.
    void save();
    void close() {
        lSet = false;
        PostDialogQuit();
    }
    void toggleMultiUser() { state->lMultiUser = !state->lMultiUser; }
    void toggleShowDeleted() { state->lShowDeleted = !state->lShowDeleted; }
    void engineChosen(const xpp::Value& item) {
        if (item.isNumber()) SetFileType(oDbe->getItem(int(item.num())), *FileExt, *ExtDesc);
    }
};

// Writes and applies what the dialog set.
void Save(EditorState& s, const std::string& chosenDbe) {
    const xpp::Value section("DEFAULTS");
    IniArray aIniFile = IniLoad(kEditorIni);
    if (chosenDbe != s.cDBE) {
        s.cDBE = chosenDbe;
        xpp::dbeSetDefault(s.cDBE);
        IniPut(aIniFile, section, xpp::Value("DBE"), s.cDBE);
        LoadDbeSettings();
    }
    IniPut(aIniFile, section, xpp::Value("TABLE_EXT"), s.cExtension);
    IniPut(aIniFile, section, xpp::Value("EXT_DESC"), s.cExtDesc);
    s.cDirectory = DirectoryWithSeparator(s.cDirectory);
    IniPut(aIniFile, section, xpp::Value("DATA_DIR"), s.cDirectory);
    IniPut(aIniFile, section, xpp::Value("SET_DELETED"), s.lShowDeleted ? "Off" : "On");
    xpp::set(xpp::SET_DELETED, xpp::Value(s.lShowDeleted ? "OFF" : "ON"));
    IniPut(aIniFile, section, xpp::Value("MULTI_USER"), s.lMultiUser ? "True" : "False");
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
    controller = std::make_shared<XbpGetController>(self<xpp::XbpWindow>());
    controller->create();
    controller->read(1, false);
    firstFocus = oDbe;
}

void OptionsDialog::destroy() {
    Options_Layout::destroy();
    if (controller) controller->destroy();
    controller.reset();
}

void OptionsDialog::save() {
    lSet = true;
    controller->getData();
    Save(*state, oDbe->sle()->getData());
    PostDialogQuit();
}

}  // namespace

std::string DirectoryWithSeparator(const std::string& cDirectory) {
    std::string dir = xpp::alltrim(cDirectory);
    const auto separator = [](char c) { return c == '/' || c == '\\'; };
    // One closing separator: any further ones before it go.
    while (dir.size() > 1 && separator(dir.back()) && separator(dir[dir.size() - 2])) dir.pop_back();
    if (!dir.empty() && separator(dir.back())) return dir;
    return dir + "/";
}

void SetFileType(const std::string& cDbe, XbpGet& oFileExt, XbpGet& oExtDesc) {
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
        return;
    }
    oFileExt.SetData(xpp::Value(std::string(ext)));
    oExtDesc.SetData(xpp::Value(std::string(desc)));
}

void SetOptions() {
    const EditorStateRef state = editorState();
    if (!state) return;
    RunModal<OptionsDialog>(nullptr, state);
}

}  // namespace zy
