#include "app/tableeditor/frame/kestrix.h"

#include "app/common/magic_help.h"
#include "app/common/window_utils.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/frame/db_app_sys.h"
#include "app/tableeditor/frame/editor_settings.h"
#include "app/tableeditor/frame/menu_create.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/typed_callback.h"
#include "platform/sys/error.h"
#include "platform/sys/events.h"
#include "platform/sys/settings.h"
#include "platform/sys/thread.h"

namespace zy {

namespace {

// The GUI event that the editor posts to its main window once, before its loop starts.
constexpr int kStartEvent = 1048576 + 49;

// The editor's hold on its thread: attaches the state, and at the end, however the editor ends, stops its
// loops, destroys its main window and closes the thread's tables.
class EditorRun {
  public:
    explicit EditorRun(EditorStateRef state) : state_(std::move(state)) { setEditorState(state_); }
    EditorRun(const EditorRun&) = delete;
    EditorRun& operator=(const EditorRun&) = delete;
    ~EditorRun() {
        state_->flags->Ok2loop = false;
        if (main_ && main_->status() == xpp::XBP_STAT_CREATE) main_->destroy();
        xpp::dbCloseAll();
        setEditorState(nullptr);
    }
    void setMain(std::shared_ptr<XbpMainDialog> main) { main_ = std::move(main); }

  private:
    EditorStateRef state_;
    std::shared_ptr<XbpMainDialog> main_;
};

// "~Utilities" follows the focused browse: disabled while there is none.
void MenuCheck(EditorState& s, const std::shared_ptr<XbpMainDialog>& main) {
    if (main->status() != xpp::XBP_STAT_CREATE) return;
    if (!s.oFocusBrowse && s.lMenu) {
        DisableXbp(main, kUtilitiesMenuId);
        s.lMenu = false;
    } else if (s.oFocusBrowse && !s.lMenu) {
        EnableXbp(main, kUtilitiesMenuId);
        s.lMenu = true;
    }
}

}  // namespace

void Kestrix(const xpp::Value& cDir, const xpp::Value& oOwner, const xpp::Value& cDbe) {
    auto state = std::make_shared<EditorState>();
    if (cDir.isString()) state->cDirectory = cDir.str();
    EditorRun run(state);
    try {
        auto main = DBAppSys(oOwner.as<xpp::XbpPartHandler>());
        if (!main) return;  // no window to serve
        run.setMain(main);
        xpp::set(xpp::SET_CANCEL, xpp::Value("OFF"));
        xpp::set(xpp::SET_EXCLUSIVE, xpp::Value("OFF"));
        xpp::set(xpp::SET_CENTURY, xpp::Value("ON"));
        xpp::set(xpp::SET_EPOCH, xpp::Value(1990));
        LoadIniSettings();
        if (cDbe.isString()) state->cDBE = cDbe.str();
        if (cDir.isString()) state->cDirectory = cDir.str();
        std::weak_ptr<EditorFlags> flags = state->flags;
        xpp::on(main, &xpp::XbpDialog::close, [flags](xpp::XbpDialog& self) {
            self.destroy();
            if (auto f = flags.lock()) f->Ok2loop = false;
        });
        xpp::postAppEvent(kStartEvent, {}, {}, main);
        auto tips = std::make_shared<MagicHelp>();
        tips->start();
        state->lMenu = true;
        while (state->flags->Ok2loop) {
            xpp::Value mp1, mp2;
            xpp::EventTargetRef target;
            const int nEvent = xpp::appEvent(mp1, mp2, target, 0);
            if (target) target->handleEvent(nEvent, mp1, mp2);
            MenuCheck(*state, main);
        }
        xpp::dbCloseAll();
        xpp::sleep(50);
    } catch (const xpp::BreakException&) {
        // The editor ends here; EditorRun destroys its window and closes its tables.
    }
}

}  // namespace zy
