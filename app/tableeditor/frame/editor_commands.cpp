#include "app/tableeditor/frame/editor_commands.h"

namespace zy {

void Structure(bool) {}
void SetOptions() {}
void BulkReplace() {}
void BulkDeleteRecall(bool) {}
void PackZapTable(bool) {}

}  // namespace zy
