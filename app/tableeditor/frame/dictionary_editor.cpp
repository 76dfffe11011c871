#include "app/tableeditor/frame/dictionary_editor.h"

#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/dictionary/data_dictionary.h"
#include "app/tableeditor/frame/editor_settings.h"
#include "platform/dbe/dbe.h"
#include "platform/sys/error.h"
#include "platform/sys/settings.h"

namespace zy {

namespace {

// The thread's hold on its editor state; at the end its tables are closed and the state let go.
class DictionaryRun {
  public:
    explicit DictionaryRun(EditorStateRef state) { setEditorState(std::move(state)); }
    DictionaryRun(const DictionaryRun&) = delete;
    DictionaryRun& operator=(const DictionaryRun&) = delete;
    ~DictionaryRun() {
        xpp::dbCloseAll();
        setEditorState(nullptr);
    }
};

}  // namespace

void DictionaryEditor(const std::string& cDir) {
    auto state = std::make_shared<EditorState>();
    state->cDirectory = cDir;
    DictionaryRun run(state);
    try {
        xpp::set(xpp::SET_CANCEL, xpp::Value("OFF"));
        xpp::set(xpp::SET_EXCLUSIVE, xpp::Value("OFF"));
        xpp::set(xpp::SET_CENTURY, xpp::Value("ON"));
        xpp::set(xpp::SET_EPOCH, xpp::Value(1990));
        LoadIniSettings();
        state->cDirectory = cDir;
        dict::DataDictionary();
    } catch (const xpp::BreakException&) {
        // The dictionary ends here; its tables are closed on the way out.
    }
}

}  // namespace zy
