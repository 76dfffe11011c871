// The import: the import dialog's behaviour and the run behind its "Import" button.
#include "app/tableeditor/tools/import_data.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/common/message_boxes.h"
#include "app/common/net_use.h"
#include "app/common/utilities.h"
#include "app/forms/controls.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/file_dialog.h"
#include "app/tableeditor/core/focus_browse.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "app/tableeditor/tools/choose_engine.h"
#include "app/tableeditor/tools/field_lists.h"
#include "app/tableeditor/tools/import_data_layout.h"
#include "app/tableeditor/tools/scan_run.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/import_export.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_spinbutton.h"
#include "platform/sys/disk_name.h"
#include "platform/value/text.h"

namespace zy {

namespace {

using namespace xpp;
using namespace kit;

// The source, its engine, its fields and record count, and the focused table's area.
struct ImportSource {
    std::string cImportFile, cDefDbe;
    std::vector<std::string> aFields;
    std::uint32_t nRecords = 0;
    int targetArea = 0;
};

// The import dialog: any number of runs from its source into the focused table.
class ImportDataDialog : public ImportData_Layout {
  public:
    explicit ImportDataDialog(ImportSource source)
        : ImportData_Layout(xpp::shownDiskName(source.cImportFile)), source_(std::move(source)) {
        aFields = source_.aFields;
    }

  protected:
    void createLayout() override;

  private:
    void DataImport();
    ImportSource source_;
};

// A break out of the error handler (which has told the user) ends the run; the dialog stays.
void ImportDataDialog::DataImport() {
    // The records go to the focused table, whatever area the dialog's work left current.
    dbSelectArea(source_.targetArea);
    if (FieldsSelected->numItems() == 0) return;
    if (!Scope.countFits()) return;
    const auto held = Scope.clauses();
    if (!held) return;
    const ScopeClauses& clauses = *held;
    if (!TestClauses(clauses)) return;
    if (!YesNo("Import data for selected fields")) return;
    Array aFieldNames;
    for (const auto& item : tools::Items(*FieldsSelected)) aFieldNames.push_back(Value(ItemEntry(item)));
    const Value fields = Value::array(std::move(aFieldNames));
    const Value next = clauses.nNext > 0 ? Value(double(clauses.nNext)) : Value();
    const Value restFlag(clauses.lRest);
    const Value bFor = CountingFor(Bar, ConditionBlock(clauses.cFor));
    const Value bWhile = ConditionBlock(clauses.cWhile);
    ImportResult result;
    const std::string failure = RunTypedTexts(WithAreaOrders(ClauseTexts(clauses)), [&] {
        ScanRun run(Bar, double(source_.nRecords));
        dbImport(source_.cImportFile, fields, bFor, bWhile, next, {}, restFlag, source_.cDefDbe, &result);
    });
    // A condition that failed on a source record, or a line of the source that does not read whole, stopped
    // the import there: the records before it are in.
    if (!failure.empty()) {
        Errm(failure);
        return;
    }
    if (result.rejected != 0) {
        Errm("Can't import line " + std::to_string(result.rejected) + " of " +
             xpp::shownDiskName(source_.cImportFile) + ": " + result.rejectedWhy +
             ". The run stopped there.");
        return;
    }
    Errm("Finished importing", "Importing");
}

void ImportDataDialog::createLayout() {
    ImportData_Layout::createLayout();
    wireFieldLists();
    on(ImportButton, &XbpPushButton::activate, &ImportDataDialog::DataImport);
    on(CloseButton, &XbpPushButton::activate, QuitDialog);
    // The count limits the source's records.
    Scope.Count->setNumLimits(0, std::int64_t(source_.nRecords));
    Scope.Count->setData(0);
    firstFocus = FieldList;
    focusBack = FocusBrowse();
}

// The source's fields as the lists show them ("CUSTNO [N,6,0]") and its record count; false when it
// cannot be opened (NetUse has told the user).
bool ListSource(const std::string& cImportFile, const std::string& cDefDbe, std::vector<std::string>& aFields,
                std::uint32_t& nRecords) {
    if (!NetUse(cImportFile, Value(false), Value("ZZZZZZZZ"), Value(), cDefDbe)) return false;
    const Value structure = dbStruct();
    for (const auto& row : *structure.arr()) {
        const auto& r = *row.arr();
        aFields.push_back(FieldItem(r[0].str(), r[1].str(), Ntrim(r[2]), Ntrim(r[3])));
    }
    nRecords = lastRec();
    dbCloseArea();
    return true;
}

}  // namespace

void RunImportData() {
    if (!YesNo("Append records to this table", "Append")) return;
    const auto state = editorState();
    const auto browse = FocusBrowse();
    const auto window = browse ? BrowseWindow(*browse) : nullptr;
    if (!state || !window) return;
    std::string cDefDbe = state->cDBE;
    const Value chosen = ReadFile(Value(false));
    std::string cImportFile = chosen.strOrEmpty();
    ChooseEngine(cImportFile, cDefDbe);
    if (xpp::blank(cImportFile)) return;
    ImportSource source{cImportFile, cDefDbe, {}, 0, window->area};
    const bool listed = ListSource(cImportFile, cDefDbe, source.aFields, source.nRecords);
    dbSelectArea(window->area);
    if (!listed) return;
    RunModal<ImportDataDialog>(nullptr, std::move(source));
}

}  // namespace zy
