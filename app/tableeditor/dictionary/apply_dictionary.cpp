#include "app/tableeditor/dictionary/apply_dictionary.h"

#include <memory>
#include <string>
#include <utility>

#include "app/common/message_boxes.h"
#include "app/common/progress_bar.h"
#include "app/filetools/select_directory.h"
#include "app/forms/controls.h"
#include "app/forms/modal_dialog.h"
#include "app/tableeditor/core/moment_watch.h"
#include "app/tableeditor/core/stop_request.h"
#include "app/tableeditor/dictionary/apply_dictionary_layout.h"
#include "app/tableeditor/dictionary/apply_paths.h"
#include "app/tableeditor/dictionary/apply_read.h"
#include "app/tableeditor/dictionary/apply_table.h"
#include "app/tableeditor/dictionary/dictionary_areas.h"
#include "app/tableeditor/dictionary/scan_read_table.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/create_control.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"
#include "platform/sys/disk_name.h"
#include "platform/value/text.h"

namespace zy::dict {

namespace {

using namespace xpp;
using namespace kit;

// The run over the current dictionary's tables into the folder `cApplyDir`, as the window shows; Close ends
// it once the run is done. A table that stopped the run ends the window at once. A table whose copy or builds
// run past a moment may be stopped by Esc or the close box (Close stays disabled until the run is done):
// every table of the run is then put back as it was.
class ApplyProgressDialog : public ApplyProgress_Layout {
  public:
    // `focus`: what takes the focus when the window ends.
    ApplyProgressDialog(std::string cApplyDir, XbpWindowRef focus) : cApplyDir_(std::move(cApplyDir)) {
        focusBack = std::move(focus);
    }
    bool beforeLoop() override;

  protected:
    void createLayout() override;

  private:
    bool ApplyTables();

    std::string cApplyDir_;
};

void ApplyProgressDialog::createLayout() {
    ApplyProgress_Layout::createLayout();
    on(CloseButton, &XbpPushButton::activate, QuitDialog);
    CloseButton->disable();
    firstFocus = CloseButton;
}

std::string DictText(std::string_view alias, const char* field) {
    std::string text;
    InDictArea(alias, [&] {
        const Value v = fieldGet(field);
        if (v.isString()) text = alltrim(v.str());
    });
    return text;
}

double DictNumber(std::string_view alias, const char* field) {
    double n = 0;
    InDictArea(alias, [&] {
        const Value v = fieldGet(field);
        if (v.isNumber()) n = v.num();
    });
    return n;
}

bool FilesAtEnd() {
    bool end = true;
    InDictArea("Files", [&] { end = eof(); });
    return end;
}

// Works through the dictionary's tables, telling the user what each one's notes say; false when a table
// stopped the run (every table of the run is as it was then).
bool ApplyProgressDialog::ApplyTables() {
    const std::string engine = DictText("Dictionary", "DBE");
    ApplyRun run(cApplyDir_, RecordsBar);
    const StopControls stop{self<ApplyProgressDialog>(), nullptr};
    while (!FilesAtEnd()) {
        const ApplyTableDef def = ReadApplyDefinition(engine);
        Path->setCaption(Value(xpp::shownDiskName(ApplyJoin(cApplyDir_, def.fileName))));
        ApplyTableResult result;
        {
            // A table's copy and builds may be stopped once they ran a moment.
            const MomentWatch watch({}, [&stop] { return stop.asked(); });
            result = run.apply(def);
        }
        for (const std::string& note : result.notes) Errm(note);
        if (result.outcome == ApplyOutcome::Stopped) return false;
        TablesBar->increment();
        InDictArea("Files", [] { dbSkip(); });
    }
    for (const std::string& note : run.finish()) Errm(note);
    return true;
}

bool ApplyProgressDialog::beforeLoop() {
    show();
    setAppFocus(self<XbpWindow>());
    TablesBar->minimum(Value(1));
    TablesBar->maximum(Value(DictNumber("Dictionary", "NO_FILES") + 1));
    TablesBar->current(Value(1));
    TablesBar->show();
    SetDictScopes(true);
    bool done = false;
    if (FilesAtEnd())
        Errm("No files for this dictioanry");
    else
        done = ApplyTables();
    if (!done) return false;
    CloseButton->enable();
    return true;
}

}  // namespace

void ApplyDictionary() {
    const XbpWindowRef oFocus = setAppFocus();
    if (!YesNo("Apply dictionary structure")) return;
    const std::string cApplyDir = SelectDirectory(DictStartFolder());
    if (alltrim(cApplyDir).empty()) return;
    if (!YesNo("Apply changes to " + xpp::shownDiskName(cApplyDir) + ", Are you sure")) return;

    RunModal<ApplyProgressDialog>(nullptr, cApplyDir, oFocus);
}

}  // namespace zy::dict
