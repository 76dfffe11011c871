#include "app/tableeditor/frame/editor_commands.h"

namespace zy {

void Structure(bool) {}
void SetOptions() {}
void CutField() {}
void CopyField() {}
void PasteField() {}
void FreezeCol() {}
void DefrostCol() {}
void SetScope() {}
void LocateRecords() {}
void BulkReplace() {}
void BulkDeleteRecall(bool) {}
void PackZapTable(bool) {}

}  // namespace zy
