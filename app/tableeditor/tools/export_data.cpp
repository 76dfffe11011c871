// The export dialog's behaviour and the export behind its "Export" button.
#include "app/tableeditor/tools/export_data.h"

#include <filesystem>

#include "app/common/ini_file.h"
#include "app/common/message_boxes.h"
#include "app/common/utilities.h"
#include "app/forms/controls.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/file_dialog.h"
#include "app/tableeditor/core/focus_browse.h"
#include "app/tableeditor/tools/export_data_layout.h"
#include "app/tableeditor/tools/field_lists.h"
#include "app/tableeditor/tools/scan_run.h"
#include "app/tableeditor/tools/xo_export.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_file_dialog.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_spinbutton.h"
#include "platform/value/text.h"

namespace zy {

namespace {

using namespace xpp;
using namespace kit;

// The export dialog: the table's fields as the lists show them, for ">>" and "<<"; "Export ALL" as the
// defaults preset it.
class ExportDataDialog : public ExportData_Layout {
  public:
    explicit ExportDataDialog(bool lExportAll) : lExportAll_(lExportAll) { aFields = tools::FieldEntries(); }

  protected:
    void createLayout() override;

  private:
    void DataExport();
    bool lExportAll_;
};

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
    for (;;) {
        const std::string chosen = SaveAsOnDisk(dialog, cDirectory, dialog.fileFilters.front().second);
        if (chosen.empty()) return {};
        if (!std::filesystem::exists(chosen) || YesNo("File already exists, overwrite", "Overwrite"))
            return chosen;
    }
}

// What the user is told when the copy is over: the records that could not be copied, the first with the
// field it failed on and why, and the fields the target cannot store, when there are any.
std::string FinishedText(const std::vector<std::uint32_t>& aBadRecords, const CopyFailure& first,
                         const std::vector<std::string>& aLeftOut, const std::string& cEngine) {
    std::string text = "Finished exporting";
    if (!aBadRecords.empty()) {
        text += ", but " + Ntrim(Value(double(aBadRecords.size()))) +
                (aBadRecords.size() == 1 ? " record" : " records") +
                " could not be copied (the first is record " + Ntrim(Value(double(aBadRecords.front())));
        if (!first.field.empty()) text += ", field " + rtrim(first.field);
        if (!first.description.empty()) text += ": " + first.description;
        text += ")";
    }
    if (!aLeftOut.empty()) {
        text += std::string(aBadRecords.empty() ? ", but" : ";") + " left out " +
                (aLeftOut.size() == 1 ? "the field " : "the fields ");
        for (std::size_t i = 0; i < aLeftOut.size(); ++i) text += (i ? ", " : "") + aLeftOut[i];
        text += ": a " + upper(cEngine) + " file cannot store " +
                (aLeftOut.size() == 1 ? "its type" : "their types");
    }
    return text;
}

// A break out of the error handler (which has told the user) ends the export; the dialog stays.
void ExportDataDialog::DataExport() {
    if (FieldsSelected->numItems() == 0) return;
    if (!Scope.countFits()) return;
    const auto held = Scope.clauses();
    if (!held) return;
    const ScopeClauses& clauses = *held;
    if (!TestClauses(clauses)) return;
    if (!YesNo("Export data for selected fields")) return;
    const std::string target = TargetFile(Dbe->sle()->getData());
    if (target.empty()) return;
    // Nothing open is ever replaced: not the table itself, nor a table open in any other window.
    if (TableFileOpen(target)) {
        Errm("The file " + target + " is open and cannot be written");
        return;
    }
    std::vector<std::string> aFieldNames;
    for (const auto& item : tools::Items(*FieldsSelected)) aFieldNames.push_back(ItemEntry(item));
    std::vector<std::uint32_t> aBadRecords;
    std::vector<std::string> aLeftOut;
    CopyFailure first;
    const Value bFor = CountingFor(Bar, ConditionBlock(clauses.cFor));
    const Value bWhile = ConditionBlock(clauses.cWhile);
    const std::string failure = RunTypedTexts(WithAreaFilter(ClauseTexts(clauses)), [&] {
        ScanRun run(Bar, double(lastRec()));
        if (ExportAll->getData()) dbGoTop();
        aBadRecords = XoExport(
            target, aFieldNames, bFor, bWhile, clauses.nNext > 0 ? Value(double(clauses.nNext)) : Value(), {},
            Value(clauses.lRest), Dbe->sle()->getData(), {}, true, false, &aLeftOut, &first);
    });
    // A condition that failed on a record stopped the export there: the target holds the records before it.
    if (!failure.empty()) {
        Errm(failure);
        return;
    }
    Errm(FinishedText(aBadRecords, first, aLeftOut, Dbe->sle()->getData()), "Exporting");
}

void ExportDataDialog::createLayout() {
    ExportData_Layout::createLayout();
    wireFieldLists();
    on(ExportButton, &XbpPushButton::activate, &ExportDataDialog::DataExport);
    on(CloseButton, &XbpPushButton::activate, QuitDialog);
    Scope.Count->setNumLimits(0, std::int64_t(lastRec()) - std::int64_t(recNo()));
    ExportAll->setData(lExportAll_);
    for (const auto& name : VisibleEngines()) Dbe->addItem(name);
    if (const auto s = editorState()) Dbe->sle()->setData(s->cDBE);
    firstFocus = FieldList;
    focusBack = FocusBrowse();
}

bool ExportAllPreset() {
    const auto value = IniGet(IniLoad("Kestrix.ini"), Value("DEFAULTS"), Value("EXPORT_ALL"));
    return value && upper(*value).starts_with("TRUE");
}

}  // namespace

void RunExportData() {
    if (!YesNo("Copy records to a new file", "Copy")) return;
    RunModal<ExportDataDialog>(nullptr, ExportAllPreset());
}

}  // namespace zy
