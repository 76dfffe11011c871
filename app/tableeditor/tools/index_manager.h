// "Table Index Options": the index manager of the focused table (its index files, its orders and the
// details of one), from which orders are selected, index files opened and closed, orders created, rebuilt
// and tags destroyed.
#pragma once

#include <string>
#include <vector>

#include "app/tableeditor/tools/index_manager_layout.h"

namespace zy::tools {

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
