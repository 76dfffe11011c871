#include "app/tableeditor/dictionary/apply_dictionary.h"

#include <memory>
#include <string>
#include <utility>

#include "app/common/message_boxes.h"
#include "app/common/progress_bar.h"
#include "app/filetools/select_directory.h"
#include "app/forms/controls.h"
#include "app/forms/modal_frame.h"
#include "app/tableeditor/dictionary/apply_paths.h"
#include "app/tableeditor/dictionary/apply_read.h"
#include "app/tableeditor/dictionary/apply_table.h"
#include "app/tableeditor/dictionary/dictionary_areas.h"
#include "app/tableeditor/dictionary/framed_bar.h"
#include "app/tableeditor/dictionary/scan_read_table.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/create_control.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"
#include "platform/value/text.h"

namespace zy::dict {

namespace {

using namespace xpp;
using namespace kit;

struct ApplyWindow {
    std::shared_ptr<ProgressBar> oProgress1, oProgress2;
    std::shared_ptr<XbpStatic> oPath;
    std::shared_ptr<XbpPushButton> oClose;
};

ApplyWindow BuildApplyWindow(const ModalFrame& frame) {
    ApplyWindow w;
    const auto da = frame.drawingArea();
    const auto group = GroupBox(da, {8, 40}, {360, 136}, "Applying Changes", Name("Applying Changes"));
    w.oProgress1 = FramedBar(group, {12, 86}, {336, 22}, "Tables");
    w.oProgress2 = FramedBar(group, {12, 54}, {336, 22}, "Records");
    const auto line =
        RecessedBox(group, {12, 14}, {336, 26}, [](XbpStatic& s) { s.caption = Value(std::string()); });
    w.oPath = createControl<XbpStatic>(line, {3, 3}, {330, 20}, Name("Path"), [](XbpStatic& s) {
        s.caption = Value(std::string());
        s.options = kLeftText;
    });
    w.oClose = ActionButton(da, {272, 8}, {96, 24}, "Close", QuitDialog, ButtonColours(), Name("Close"));
    return w;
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

// Works through the dictionary's tables; false when a table stopped the run.
bool ApplyTables(const std::string& cApplyDir, const ApplyWindow& w) {
    const std::string engine = DictText("Dictionary", "DBE");
    while (!FilesAtEnd()) {
        const ApplyTableDef def = ReadApplyDefinition(engine);
        w.oPath->setCaption(Value(ApplyJoin(cApplyDir, def.fileName)));
        if (ApplyToTable(def, cApplyDir, w.oProgress2).outcome == ApplyOutcome::Stopped) return false;
        w.oProgress1->increment();
        InDictArea("Files", [] { dbSkip(); });
    }
    return true;
}

}  // namespace

void ApplyDictionary() {
    const XbpWindowRef oFocus = setAppFocus();
    if (!YesNo("Apply dictionary structure")) return;
    const std::string cApplyDir = SelectDirectory(DictStartFolder());
    if (alltrim(cApplyDir).empty()) return;
    if (!YesNo("Apply changes to " + cApplyDir + ", Are you sure")) return;

    ModalFrame frame({.size = {385, 216}, .title = "Applying dictionary", .taskList = false});
    const ApplyWindow w = BuildApplyWindow(frame);
    w.oClose->disable();
    frame.dialog()->show();
    setAppFocus(frame.dialog());
    w.oProgress1->minimum(Value(1));
    w.oProgress1->maximum(Value(DictNumber("Dictionary", "NO_FILES") + 1));
    w.oProgress1->current(Value(1));
    w.oProgress1->show();
    SetDictScopes(true);
    bool done = false;
    if (FilesAtEnd())
        Errm("No files for this dictioanry");
    else
        done = ApplyTables(cApplyDir, w);
    if (!done) {
        frame.dialog()->destroy();
        setAppFocus(oFocus);
        return;
    }
    w.oClose->enable();
    frame.run(w.oClose, oFocus);
}

}  // namespace zy::dict
