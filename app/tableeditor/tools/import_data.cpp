// The import: the engine dialog, the import dialog and the run behind its "Import" button.
#include "app/tableeditor/tools/import_data.h"

#include <algorithm>

#include "app/common/message_boxes.h"
#include "app/common/net_use.h"
#include "app/common/string_length.h"
#include "app/common/utilities.h"
#include "app/forms/controls.h"
#include "app/forms/modal_frame.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/file_dialog.h"
#include "app/tableeditor/core/focus_browse.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "app/tableeditor/tools/field_lists.h"
#include "app/tableeditor/tools/scan_run.h"
#include "app/tableeditor/tools/tool_controls.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/import_export.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_spinbutton.h"
#include "platform/sys/error.h"
#include "platform/value/text.h"

namespace zy {

namespace {

using namespace xpp;
using namespace kit;

// The engine dialog: the file it shows, emptied by "Cancel", and the engine last chosen.
class EngineDialog : public XbpDialog {
  public:
    using XbpDialog::XbpDialog;
    std::string cImportFile;
    std::string cDefDbe;
};

void DropDownList(XbpComboBox& c) {
    c.type = COMBO_DROPDOWNLIST;
    c.tabStop = true;
}

// Asks the engine through which `cImportFile` is read; the close box and "Open" go on, "Cancel" empties the
// file.
void ChooseEngine(std::string& cImportFile, std::string& cDefDbe) {
    const int width = int(std::max<long>(300, StringLength(cImportFile).value_or(0)));
    ModalFrame frame({.size = {width, 203}, .title = cImportFile, .taskList = false, .escQuits = false},
                     ModalFrame::Of<EngineDialog>());
    auto& dlg = frame.dialogAs<EngineDialog>();
    dlg.cImportFile = cImportFile;
    dlg.cDefDbe = cDefDbe;
    // The window is as wide as its title (the file's path) needs: the group and its buttons stand centred.
    const int left = std::max(12, (frame.drawingArea()->currentSize().width - 132) / 2);
    const auto group = GroupBox(frame.drawingArea(), {left, 48}, {132, 128}, "Select DBE");
    auto engine = frame.adopted(createControl<XbpComboBox>(group, {12, 12}, {108, 96}, EntryColours(),
                                                           PresParams{{PP_COMBO_LOOK, 0}}, Name("Engine"),
                                                           DropDownList));
    for (const auto& name : VisibleEngines()) engine->addItem(name);
    engine->sle()->setData(cDefDbe);
    on(engine, &XbpComboBox::itemSelected, [](EngineDialog& d) {
        if (const auto e = Find<XbpComboBox>(d, "Engine")) d.cDefDbe = e->sle()->getData();
    });
    ActionButton(frame.drawingArea(), {left, 12}, {60, 24}, "Open", QuitDialog, ButtonColours(),
                 Name("Open"));
    ActionButton(
        frame.drawingArea(), {left + 72, 12}, {60, 24}, "Cancel",
        [](EngineDialog& d) {
            d.cImportFile.clear();
            PostDialogQuit();
        },
        ButtonColours(), Name("Cancel"));
    frame.run(engine);
    cImportFile = dlg.cImportFile;
    cDefDbe = dlg.cDefDbe;
}

// The import dialog: the source, its engine, its fields and record count, and the focused table's area.
class ImportDialog : public tools::FieldListDialog {
  public:
    using FieldListDialog::FieldListDialog;
    std::string cImportFile, cDefDbe;
    std::uint32_t nRecords = 0;
    int targetArea = 0;
};

void DataImport(ImportDialog& d) {
    const auto selected = Find<XbpListBox>(d, "FieldsSelected");
    const auto forText = Find<XbpSle>(d, "For"), whileText = Find<XbpSle>(d, "While");
    const auto count = Find<XbpSpinbutton>(d, "Count");
    const auto rest = Find<XbpCheckBox>(d, "Rest");
    const auto bar = Find<ProgressBar>(d, "Progress");
    if (!selected || !forText || !whileText || !count || !rest || !bar) return;
    // The records go to the focused table, whatever area the dialog's work left current.
    dbSelectArea(d.targetArea);
    const std::string cFor = forText->getData(), cWhile = whileText->getData();
    if (selected->numItems() == 0) return;
    if (!ConditionsEvaluate(cFor, cWhile)) return;
    if (!YesNo("Import data for selected fields")) return;
    Array aFieldNames;
    for (const auto& item : tools::Items(*selected))
        aFieldNames.push_back(Value(item.substr(0, item.find(" ["))));
    const std::int64_t nCount = count->getData();
    const Value fields = Value::array(std::move(aFieldNames));
    const Value next = nCount > 0 ? Value(double(nCount)) : Value();
    const Value restFlag(rest->getData());
    std::string failure;
    try {
        const Value bFor = CountingFor(bar, ConditionBlock(cFor));
        const Value bWhile = ConditionBlock(cWhile);
        failure = RunTypedTexts(ClauseTexts(cFor, cWhile), [&] {
            ScanRun run(bar, double(d.nRecords));
            dbImport(d.cImportFile, fields, bFor, bWhile, next, {}, restFlag, d.cDefDbe);
        });
    } catch (const BreakException&) {
        // The error handler broke the run off and has told the user; the dialog stays.
        return;
    }
    // A condition that failed on a source record stopped the import there: the records before it are in.
    if (!failure.empty()) {
        Errm(failure);
        return;
    }
    Errm("Finished importing", "Importing");
}

// The source's fields as the lists show them ("CUSTNO [N,6,0]") and its record count; false when it
// cannot be opened (NetUse has told the user).
bool ListSource(const std::string& cImportFile, const std::string& cDefDbe, std::vector<std::string>& aFields,
                std::uint32_t& nRecords) {
    if (!NetUse(cImportFile, Value(false), Value("ZZZZZZZZ"), Value(), cDefDbe)) return false;
    const Value structure = dbStruct();
    for (const auto& row : *structure.arr()) {
        const auto& r = *row.arr();
        aFields.push_back(r[0].str() + " [" + r[1].str() + "," + Ntrim(r[2]) + "," + Ntrim(r[3]) + "]");
    }
    nRecords = lastRec();
    dbCloseArea();
    return true;
}

void RunImportDialog(const std::string& cImportFile, const std::string& cDefDbe,
                     std::vector<std::string> aFields, std::uint32_t nRecords, int targetArea) {
    ModalFrame frame({.size = {523, 508},
                      .title = "Import Data From " + cImportFile,
                      .taskList = false,
                      .font = "8.Helv",
                      .escQuits = false},
                     ModalFrame::Of<ImportDialog>());
    auto& dlg = frame.dialogAs<ImportDialog>();
    dlg.cImportFile = cImportFile;
    dlg.cDefDbe = cDefDbe;
    dlg.aFields = std::move(aFields);
    dlg.nRecords = nRecords;
    dlg.targetArea = targetArea;
    const auto da = frame.drawingArea();

    const auto fieldList = tools::AddFieldLists(frame, dlg, da);

    const auto options = GroupBox(da, {12, 52}, {492, 168}, "Options");
    Label(options, {8, 120}, {48, 24}, "For");
    frame.adopt(Entry<XbpSle>(options, {60, 120}, {420, 24}, Name("For"), TabStop));
    Label(options, {8, 88}, {48, 24}, "While");
    frame.adopt(Entry<XbpSle>(options, {60, 88}, {420, 24}, Name("While"), TabStop));
    Label(options, {8, 56}, {48, 24}, "Count");
    auto count = frame.adopted(Entry<XbpSpinbutton>(options, {60, 56}, {72, 24}, Name("Count"), TabStop));
    // The count limits the source's records.
    count->setNumLimits(0, std::int64_t(nRecords));
    count->setData(0);
    frame.adopt(tools::CheckBox(options, {144, 56}, {80, 24}, "Rest", false));
    tools::FramedProgress(options, {11, 12}, {470, 20});

    ActionButton(da, {300, 12}, {96, 24}, "Import", DataImport, ButtonColours(), Name("Import"));
    ActionButton(da, {408, 12}, {96, 24}, "Close", QuitDialog, ButtonColours(), Name("Close"));
    frame.run(fieldList, FocusBrowse());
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
    std::vector<std::string> aFields;
    std::uint32_t nRecords = 0;
    const bool listed = ListSource(cImportFile, cDefDbe, aFields, nRecords);
    dbSelectArea(window->area);
    if (!listed) return;
    RunImportDialog(cImportFile, cDefDbe, std::move(aFields), nRecords, window->area);
}

}  // namespace zy
