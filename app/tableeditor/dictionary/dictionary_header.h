// "Dictionaries Info": the editor of one dictionary's header row (ID, description, directory, engine), from
// which the dictionary's files window opens.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/forms/modal_dialog.h"
#include "platform/gui/data_bound.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_static.h"

namespace zy::dict {

class DataDictionaryDialog;

class DictHeader_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"Dictionaries Info", {}, {581, 319}, WindowStyle::ModalUnlisted};
    DictHeader_Layout() : ModalDialog(kSpec) {}

  protected:
    void createLayout() override;
    std::shared_ptr<xpp::XbpStatic> Group;
    std::shared_ptr<xpp::XbpSle> Id;
    std::shared_ptr<xpp::XbpSle> Description;
    std::shared_ptr<xpp::XbpSle> Directory;
    std::shared_ptr<xpp::XbpPushButton> PickButton;
    std::shared_ptr<xpp::XbpComboBox> Dbe;
    std::shared_ptr<xpp::XbpPushButton> FilesButton;
    std::shared_ptr<xpp::XbpPushButton> SaveButton;
    std::shared_ptr<xpp::XbpPushButton> CloseButton;
};

// The header editor on one Dictionary row of the main window `main`, which its Save refreshes.
class DictHeaderDialog : public DictHeader_Layout {
  public:
    // On Dictionary record `record`; `lAdd`: the row was appended for it (Close drops it when no ID was
    // given).
    DictHeaderDialog(DataDictionaryDialog& main, bool lAdd, std::uint32_t record)
        : main_(main), lAdd_(lAdd), record_(record) {}

    // The main window it was opened from.
    DataDictionaryDialog& main() const { return main_; }

  protected:
    void createLayout() override;

  private:
    void GoRow() const;
    void PickDirectory();
    void EditFiles();
    void Save();
    void Close();

    DataDictionaryDialog& main_;
    bool lAdd_;
    std::uint32_t record_;
    std::vector<std::shared_ptr<xpp::DataBound>> editControls_;  // ID, DESCRIPTN, DIRECTORY, DBE
};

// Runs the header editor on the current Dictionary row, or, with lAdd, on a row appended first (nothing
// opens when the append fails). While it runs, the row stays the current Dictionary row for `main` and every
// window above it.
void AddEditDict(DataDictionaryDialog& main, bool lAdd);

}  // namespace zy::dict
