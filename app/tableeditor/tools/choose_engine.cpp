// The engine dialog's behaviour: the engines listed, the one chosen kept, "Cancel" emptying the file.
#include "app/tableeditor/tools/choose_engine.h"

#include <utility>

#include "app/forms/controls.h"
#include "app/forms/modal_dialog.h"
#include "app/tableeditor/core/file_dialog.h"
#include "app/tableeditor/tools/choose_engine_layout.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_sle.h"
#include "platform/sys/disk_name.h"

namespace zy {

namespace {

using namespace xpp;
using namespace kit;

// The engine dialog: the file it shows, emptied by "Cancel", and the engine last chosen. The close box and
// "Open" go on.
class ChooseEngineDialog : public ChooseEngine_Layout {
  public:
    ChooseEngineDialog(std::string importFile, std::string defDbe)
        : ChooseEngine_Layout(xpp::shownDiskName(importFile)),
          cImportFile(std::move(importFile)),
          cDefDbe(std::move(defDbe)) {}
    std::string cImportFile;
    std::string cDefDbe;

  protected:
    void createLayout() override;

  private:
    void EngineChosen() { cDefDbe = Engine->sle()->getData(); }
    void Cancel() {
        cImportFile.clear();
        PostDialogQuit();
    }
};

void ChooseEngineDialog::createLayout() {
    ChooseEngine_Layout::createLayout();
    on(Engine, &XbpComboBox::itemSelected, &ChooseEngineDialog::EngineChosen);
    on(OpenButton, &XbpPushButton::activate, QuitDialog);
    on(CancelButton, &XbpPushButton::activate, &ChooseEngineDialog::Cancel);
    for (const auto& name : VisibleEngines()) Engine->addItem(name);
    Engine->sle()->setData(cDefDbe);
    firstFocus = Engine;
}

}  // namespace

void ChooseEngine(std::string& cImportFile, std::string& cDefDbe) {
    const auto dlg = RunModal<ChooseEngineDialog>(nullptr, cImportFile, cDefDbe);
    cImportFile = dlg->cImportFile;
    cDefDbe = dlg->cDefDbe;
}

}  // namespace zy
