// The export dialog and the export behind its "Export" button.
#include "app/tableeditor/tools/export_data.h"

#include <filesystem>

#include "app/common/ini_file.h"
#include "app/common/message_boxes.h"
#include "app/common/utilities.h"
#include "app/forms/controls.h"
#include "app/forms/modal_frame.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/file_dialog.h"
#include "app/tableeditor/core/focus_browse.h"
#include "app/tableeditor/tools/field_lists.h"
#include "app/tableeditor/tools/scan_run.h"
#include "app/tableeditor/tools/tool_controls.h"
#include "app/tableeditor/tools/xo_export.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_file_dialog.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_spinbutton.h"
#include "platform/sys/error.h"
#include "platform/value/text.h"

namespace zy {

namespace {

using namespace xpp;
using namespace kit;

// The export dialog: the table's fields as the lists show them, for ">>" and "<<".
class ExportDialog : public tools::FieldListDialog {
  public:
    using FieldListDialog::FieldListDialog;
};

struct ExportControls {
    std::shared_ptr<XbpListBox> fieldList, fieldsSelected;
    std::shared_ptr<XbpSle> forText, whileText;
    std::shared_ptr<XbpSpinbutton> count;
    std::shared_ptr<XbpCheckBox> rest, exportAll;
    std::shared_ptr<XbpComboBox> dbe;
    std::shared_ptr<ProgressBar> bar;
    bool complete() const {
        return fieldList && fieldsSelected && forText && whileText && count && rest && exportAll && dbe &&
               bar;
    }
};

ExportControls ControlsOf(const ExportDialog& d) {
    return {Find<XbpListBox>(d, "FieldList"),
            Find<XbpListBox>(d, "FieldsSelected"),
            Find<XbpSle>(d, "For"),
            Find<XbpSle>(d, "While"),
            Find<XbpSpinbutton>(d, "Count"),
            Find<XbpCheckBox>(d, "Rest"),
            Find<XbpCheckBox>(d, "Export ALL"),
            Find<XbpComboBox>(d, "DBE"),
            Find<ProgressBar>(d, "Progress")};
}

// The file types an engine writes, as the save dialog's filters: its first is the dialog's mask.
std::vector<std::pair<std::string, std::string>> TargetFilters(const std::string& cEngine) {
    if (contains("SDF", upper(cEngine))) return {{"SDF Files", "*.SDF"}, {"TXT Files", "*.TXT"}};
    if (contains("DEL", upper(cEngine))) return {{"CSV Files", "*.CSV"}, {"TXT Files", "*.TXT"}};
    return {{"DBF Files", "*.DBF"}};
}

// Asks for the target until the user takes a new name, agrees to overwrite or cancels ("" then). The
// dialog starts in the data folder, showing the files of the type the engine `cEngine` writes.
std::string TargetFile(const std::string& cEngine) {
    XbpFileDialog dialog;
    dialog.fileFilters = TargetFilters(cEngine);
    dialog.create();
    std::string cDirectory;
    if (const auto s = editorState()) cDirectory = s->cDirectory;
    if (!cDirectory.empty() && cDirectory.back() != '/' && cDirectory.back() != '\\') cDirectory += '/';
    const std::string mask = cDirectory + dialog.fileFilters.front().second;
    for (;;) {
        const Value chosen = dialog.saveAs(mask, true);
        if (!chosen.isString() || chosen.str().empty()) return {};
        if (!std::filesystem::exists(chosen.str()) || YesNo("File already exists, overwrite", "Overwrite"))
            return chosen.str();
    }
}

// What the user is told when the copy is over.
std::string FinishedText(const std::vector<std::uint32_t>& aBadRecords) {
    if (aBadRecords.empty()) return "Finished exporting";
    return "Finished exporting, but " + Ntrim(Value(double(aBadRecords.size()))) +
           (aBadRecords.size() == 1 ? " record" : " records") + " could not be copied (the first is record " +
           Ntrim(Value(double(aBadRecords.front()))) + ")";
}

void DataExport(ExportDialog& d) {
    const auto c = ControlsOf(d);
    if (!c.complete()) return;
    const std::string cFor = c.forText->getData(), cWhile = c.whileText->getData();
    if (c.fieldsSelected->numItems() == 0) return;
    if (!ConditionsEvaluate(cFor, cWhile)) return;
    if (!YesNo("Export data for selected fields")) return;
    const std::string target = TargetFile(c.dbe->sle()->getData());
    if (target.empty()) return;
    // Nothing open is ever replaced: not the table itself, nor a table open in any other window.
    if (TableFileOpen(target)) {
        Errm("The file " + target + " is open and cannot be written");
        return;
    }
    std::vector<std::string> aFieldNames;
    for (const auto& item : tools::Items(*c.fieldsSelected))
        aFieldNames.push_back(item.substr(0, item.find('[')));
    const std::int64_t count = c.count->getData();
    std::vector<std::uint32_t> aBadRecords;
    std::string failure;
    try {
        const Value bFor = CountingFor(c.bar, ConditionBlock(cFor));
        const Value bWhile = ConditionBlock(cWhile);
        failure = RunTypedTexts(ClauseTexts(cFor, cWhile), [&] {
            ScanRun run(c.bar, double(lastRec()));
            if (c.exportAll->getData()) dbGoTop();
            aBadRecords =
                XoExport(target, aFieldNames, bFor, bWhile, count > 0 ? Value(double(count)) : Value(), {},
                         Value(c.rest->getData()), c.dbe->sle()->getData());
        });
    } catch (const BreakException&) {
        // The error handler broke the export off; it has told the user. The dialog stays.
        return;
    }
    // A condition that failed on a record stopped the export there: the target holds the records before it.
    if (!failure.empty()) {
        Errm(failure);
        return;
    }
    Errm(FinishedText(aBadRecords), "Exporting");
}

void DropDownList(XbpComboBox& c) {
    c.type = COMBO_DROPDOWNLIST;
    c.tabStop = true;
}

bool ExportAllPreset() {
    const auto value = IniGet(IniLoad("Kestrix.ini"), Value("DEFAULTS"), Value("EXPORT_ALL"));
    return value && upper(*value).starts_with("TRUE");
}

}  // namespace

void RunExportData() {
    if (!YesNo("Copy records to a new file", "Copy")) return;
    const bool lExportAll = ExportAllPreset();
    ModalFrame frame(
        {.size = {523, 508}, .title = "Export Data", .taskList = false, .font = "8.Helv", .escQuits = false},
        ModalFrame::Of<ExportDialog>());
    auto& dlg = frame.dialogAs<ExportDialog>();
    dlg.aFields = tools::FieldEntries();
    const auto da = frame.drawingArea();

    const auto fieldList = tools::AddFieldLists(frame, dlg, da);

    const auto options = GroupBox(da, {132, 52}, {372, 168}, "Options");
    Label(options, {8, 120}, {48, 24}, "For");
    frame.adopt(Entry<XbpSle>(options, {60, 120}, {300, 24}, Name("For"), TabStop));
    Label(options, {8, 88}, {48, 24}, "While");
    frame.adopt(Entry<XbpSle>(options, {60, 88}, {300, 24}, Name("While"), TabStop));
    Label(options, {8, 56}, {48, 24}, "Count");
    auto count = frame.adopted(Entry<XbpSpinbutton>(options, {60, 56}, {72, 24}, Name("Count"), TabStop));
    count->setNumLimits(0, std::int64_t(lastRec()) - std::int64_t(recNo()));
    frame.adopt(tools::CheckBox(options, {144, 56}, {80, 24}, "Rest", false));
    frame.adopt(tools::CheckBox(options, {232, 56}, {120, 24}, "Export ALL", lExportAll));
    tools::FramedProgress(options, {11, 12}, {350, 20});

    const auto engines = GroupBox(da, {12, 52}, {108, 168}, "Select DBE");
    auto dbe =
        frame.adopted(createControl<XbpComboBox>(engines, {8, 8}, {92, 136}, EntryColours(),
                                                 PresParams{{PP_COMBO_LOOK, 0}}, Name("DBE"), DropDownList));
    for (const auto& name : VisibleEngines()) dbe->addItem(name);
    if (const auto s = editorState()) dbe->sle()->setData(s->cDBE);

    ActionButton(da, {300, 12}, {96, 24}, "Export", DataExport, ButtonColours(), Name("Export"));
    ActionButton(da, {408, 12}, {96, 24}, "Close", QuitDialog, ButtonColours(), Name("Close"));
    frame.run(fieldList, FocusBrowse());
}

}  // namespace zy
