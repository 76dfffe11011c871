// "Table Index Options": the index manager of the focused table (its index files, its orders and the
// details of one), from which orders are selected, index files opened and closed, orders created, rebuilt
// and tags destroyed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/common/progress_bar.h"
#include "app/forms/modal_dialog.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"

namespace zy::tools {

// The manager's controls. They are its own, so that the creation dialog and the rebuild it runs reach this
// window's lists and buttons only, whatever other editor has a manager open.
class IndexManager_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"Table Index Options", {}, {474, 453}, WindowStyle::ModalUnlisted};
    // `cdx`: the second button destroys a tag ("Destroy") instead of closing the index files ("Close").
    explicit IndexManager_Layout(bool cdx) : ModalDialog(kSpec), cdx_(cdx) {}

    std::shared_ptr<xpp::XbpStatic> oFileGroup;
    std::shared_ptr<xpp::XbpComboBox> oFileList;   // index files of the table's folder
    std::shared_ptr<xpp::XbpPushButton> oPBIndex;  // "Open Index File"
    std::shared_ptr<xpp::XbpStatic> oOrderGroup;
    std::shared_ptr<xpp::XbpListBox> oOrdList;       // "<Natural Order>", then one row per order
    std::shared_ptr<xpp::XbpListBox> oTagInfo;       // details of the marked order
    std::shared_ptr<ProgressBar> oReindex;           // the rebuild's bar
    std::shared_ptr<xpp::XbpPushButton> oPBNew;      // "New"
    std::shared_ptr<xpp::XbpPushButton> oPBClose;    // "Destroy" (CDX engines) or "Close"
    std::shared_ptr<xpp::XbpPushButton> oPBReIndex;  // "Reindex"
    std::shared_ptr<xpp::XbpPushButton> oPBSelect;   // "Select"
    std::shared_ptr<xpp::XbpPushButton> oPBExit;     // "Exit"

  protected:
    void createLayout() override;
    const bool cdx_;
};

// The manager of the table of the current work area, whose engine is `cEngine`.
class IndexManager : public IndexManager_Layout {
  public:
    explicit IndexManager(std::string engine);
    std::string cEngine;  // the table's engine name (work-area item 7)
    // The index files of oFileList's items, by item, as the folder spells them (the list shows them in
    // upper case): the one chosen is opened by its own name.
    std::vector<std::string> fileNames;

  protected:
    void createLayout() override;
};

// Opens the manager for the focused table and runs it until it is closed; nothing without a focused table
// or for an engine whose name holds neither "NTX" nor "CDX".
void SetIndex();

// The operations of the window's controls, on the current work area.
void SelectOrder(IndexManager& m);
void ShowIndexInfo(IndexManager& m, int nOrder);
void OpenIndexFile(IndexManager& m);
void CloseIndexFile(IndexManager& m);

// The order list's text for order n: its name, or n when it has none.
std::string OrderRowText(int nOrder);
// Marks row `row` of the order list (from 1).
void MarkOrderRow(IndexManager& m, int row);
// Enables "Destroy"/"Close", "Select" and "Reindex" when the table has an order.
void EnableOrderButtons(IndexManager& m);

}  // namespace zy::tools
