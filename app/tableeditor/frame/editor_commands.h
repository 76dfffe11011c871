// The commands that the editor's menus and toolbar call; each is defined with the part of the editor it
// belongs to.
#pragma once

#include "platform/gui/xbp_window.h"

namespace zy {

void Structure(bool lNew);
void OpenFile(const xpp::XbpWindowRef& oDlg);
void CloseFile();
void SetOptions();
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
