#include "app/tableeditor/dictionary/new_file_form.h"

#include <memory>
#include <string>
#include <utility>

#include "app/common/message_boxes.h"
#include "app/common/record_lock.h"
#include "app/forms/controls.h"
#include "app/forms/modal_dialog.h"
#include "app/getfields/get_options.h"
#include "app/getfields/xbp_get.h"
#include "app/getfields/xbp_get_controller.h"
#include "app/tableeditor/dictionary/apply_paths.h"
#include "app/tableeditor/dictionary/dictionary_areas.h"
#include "app/tableeditor/dictionary/dictionary_files.h"
#include "app/tableeditor/dictionary/dictionary_tables.h"
#include "app/tableeditor/dictionary/new_file_form_layout.h"
#include "app/tableeditor/dictionary/scan_read_table.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/app_focus.h"
#include "platform/value/text.h"

namespace zy::dict {

namespace {

using namespace xpp;
using namespace kit;

// The form over the files window it stores the name for; its fields run under a get controller.
class NewFileDialog : public NewFile_Layout {
  public:
    explicit NewFileDialog(DictFilesDialog& files) : files_(files) {}
    // The form's fields are let go of once the window is gone.
    void destroy() override {
        NewFile_Layout::destroy();
        if (controller_) controller_->destroy();
    }

  protected:
    void createLayout() override;

  private:
    void Save();

    DictFilesDialog& files_;
    std::shared_ptr<XbpGetController> controller_;
};

void NewFileDialog::createLayout() {
    NewFile_Layout::createLayout();
    on(SaveButton, &XbpPushButton::activate, &NewFileDialog::Save);
    on(CancelButton, &XbpPushButton::activate, QuitDialog);
    controller_ = std::make_shared<XbpGetController>(self<XbpDialog>());
    controller_->create();
    controller_->read(1, false);
    firstFocus = Filename;
}

// "Save" takes the field's text first (the field may not have seen its focus loss yet), without its
// surrounding blanks.
void NewFileDialog::Save() {
    controller_->getData();
    // The bound value keeps its width: the field's buffer follows it.
    if (SaveNewFile(files_, xpp::alltrim(values->cFileName.strOrEmpty()))) {
        PostDialogQuit();
        return;
    }
    // Refused: the name is to be mended. The field has the focus again with its cursor at the start, so
    // that End goes to the end of the name, not past the blanks after it.
    xpp::setAppFocus(Filename);
    Filename->home();
}

}  // namespace

bool IsNewFileName(std::string_view name) {
    return FileNameFault(name).empty();
}

std::string FileNameFault(std::string_view name) {
    const std::string shown(name);
    if (name.empty()) return "a file name is needed, such as CUST.DBF";
    if (!IsPlainFileName(name))
        return shown + " is no plain file name: it may hold no \"/\", \"\\\" or \"..\"";
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
        return shown + " has no extension: a file name needs one, such as CUST.DBF";
    if (name.size() > std::size_t(kFileNameWidth))
        return shown + " has " + std::to_string(name.size()) +
               " characters: a file name in a dictionary has at most " + std::to_string(kFileNameWidth);
    return {};
}

bool SaveNewFile(DictFilesDialog& files, const std::string& cFileName) {
    const std::string name = xpp::alltrim(cFileName);
    if (const std::string fault = FileNameFault(name); !fault.empty()) {
        Errm("Couldn't save file name: " + fault);
        return false;
    }
    const std::string id = CurrentDictId();
    std::string stored;
    bool saved = false;
    InDictArea("Files", [&] {
        // The seek also finds a stored name that begins with this one: such a name is refused as well.
        if (xpp::dbSeek(xpp::Value(id + name))) {
            stored = xpp::alltrim(xpp::fieldGet("FILE_NAME").str());
            return;
        }
        if (!AddRec()) return;
        xpp::HeldLocks held;
        xpp::fieldPut("ID", xpp::Value(id));
        xpp::fieldPut("FILE_NAME", xpp::Value(name));
        held.commitUnlock();
        saved = true;
    });
    if (!stored.empty()) {
        Errm("Couldn't save file name: the dictionary holds " + stored + " already");
        return false;
    }
    if (!saved) {
        Errm("Couldn't save file name");
        return false;
    }
    AddToFileCount(1);
    files.AddFiles();
    files.RefreshStructure();
    files.ShowIndexes();
    return true;
}

void InsertNewFile(DictFilesDialog& files) {
    RunModal<NewFileDialog>(nullptr, files);
}

}  // namespace zy::dict
