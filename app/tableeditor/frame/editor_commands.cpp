/*
 * Defines three commands with empty bodies, so calling them changes nothing.
 */
#include "app/tableeditor/frame/editor_commands.h"

namespace zy {

void BulkReplace() {}
void BulkDeleteRecall(bool) {}
void PackZapTable(bool) {}

}  // namespace zy
