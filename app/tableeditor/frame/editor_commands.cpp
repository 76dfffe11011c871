#include "app/tableeditor/frame/editor_commands.h"

namespace zy {

void Structure(bool) {}
void SetOptions() {}

}  // namespace zy
