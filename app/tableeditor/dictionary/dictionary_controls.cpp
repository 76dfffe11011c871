#include "app/tableeditor/dictionary/dictionary_controls.h"

namespace zy::dict {

DictControls& dictControls() {
    thread_local DictControls controls;  // one set per editor thread, as long as the thread lives
    return controls;
}

}  // namespace zy::dict
