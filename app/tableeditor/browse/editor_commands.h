// The table commands that the editor's menus, toolbar and keys call; each is defined with the part of the
// browse it belongs to. File > "~Open", "~Close" and "~Options" are declared in the frame (open_file.h,
// options_dialog.h).
#pragma once

#include "platform/gui/xbp_window.h"

namespace zy {

void Structure(bool lNew);
void CutField();
void CopyField();
void PasteField();
void FreezeCol();
void DefrostCol();
void SetScope();
void GotoRecord();
void SeekRecord();
void LocateRecords();
void InsertRec();
void DupRecord();
void DelRecord();
void RestRecord();
void BulkReplace();
void BulkDeleteRecall(bool lDelete);
void PackZapTable(bool lPack);

}  // namespace zy
