// The import dialog: titled with the source file, the two field lists, the scope rows and the bar in
// "Options", "Import" and "Close", which do nothing until the behaviour class wires them.
#pragma once

#include <memory>
#include <string>

#include "app/common/progress_bar.h"
#include "app/tableeditor/core/scope_group.h"
#include "app/tableeditor/tools/field_lists.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class ImportData_Layout : public tools::FieldListDialog {
  public:
    static constexpr WindowSpec kSpec{
        "Import Data From ", {}, {523, 508}, WindowStyle::ModalKeepsEsc, "8.Helv"};
    // Titled with the source file.
    explicit ImportData_Layout(const std::string& cImportFile)
        : FieldListDialog(kSpec, std::string(kSpec.title) + cImportFile) {}

  protected:
    void createLayout() override;
    std::shared_ptr<xpp::XbpStatic> OptionsGroup;
    ScopeRows Scope;
    std::shared_ptr<ProgressBar> Bar;
    std::shared_ptr<xpp::XbpPushButton> ImportButton;
    std::shared_ptr<xpp::XbpPushButton> CloseButton;
};

}  // namespace zy
