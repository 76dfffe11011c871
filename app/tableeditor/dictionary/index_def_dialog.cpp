#include "app/tableeditor/dictionary/index_def_dialog.h"

#include <optional>
#include <utility>
#include <vector>

#include "app/common/expression_test.h"
#include "app/common/net_use.h"
#include "app/common/record_lock.h"
#include "app/forms/controls.h"
#include "app/forms/modal_frame.h"
#include "app/tableeditor/dictionary/dictionary_areas.h"
#include "app/tableeditor/dictionary/dictionary_files.h"
#include "app/tableeditor/dictionary/dictionary_tables.h"
#include "app/tableeditor/dictionary/scan_read_table.h"
#include "app/tableeditor/tools/index_form_parts.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/create_control.h"
#include "platform/value/text.h"

namespace zy::dict {

namespace {

using namespace xpp;
using namespace kit;

std::string Text(const char* field) {
    const Value v = fieldGet(field);
    return v.strOrEmpty();
}

std::optional<std::string> MarkedText(const std::shared_ptr<XbpListBox>& list) {
    if (!list) return std::nullopt;
    const std::vector<int> marked = list->getData();
    if (marked.empty()) return std::nullopt;
    return list->getItem(marked[0]);
}

// Save is enabled while a key is given and the tag suits the engine.
void SaveState(XbpDialog& dialog) {
    auto& d = static_cast<IndexDefDialog&>(dialog);
    if (tools::IndexFormComplete(d.oIndexKey->getData(), d.oTagName->getData(), d.cEngine))
        d.oPBCreate->enable();
    else
        d.oPBCreate->disable();
}

void SaveAndClose(IndexDefDialog& d) {
    if (AddEditIndex(d)) PostDialogQuit();
}

// The NTX file the user names, without its folder (applying joins it to the target folder); "" when the
// save dialog was cancelled.
std::string AskNtxFileName() {
    const std::string chosen = tools::AskNtxFile();
    const std::size_t sep = chosen.find_last_of("/\\");
    return sep == std::string::npos ? chosen : chosen.substr(sep + 1);
}

// The Indexes record of the marked file whose TAG_NAME or INDEX_NAME begins with `entry`; 0 when none.
std::uint32_t FindDefinition(const std::string& entry) {
    const std::string id = CurrentDictId();
    std::string file;
    InDictArea("Files", [&] { file = Text("FILE_NAME"); });
    std::uint32_t found = 0;
    InDictArea("Indexes", [&] {
        if (!dbSeek(Value(id + file))) return;
        for (; !eof() && rtrim(Text("ID")) == rtrim(id) && rtrim(Text("FILE_NAME")) == rtrim(file); dbSkip())
            if (BeginsWith(Text("TAG_NAME"), entry) || BeginsWith(Text("INDEX_NAME"), entry)) {
                found = recNo();
                return;
            }
    });
    return found;
}

// The table the dialog opened, closed when the dialog is over whatever way it ends; the work area current
// before is current again.
class OpenedTable {
  public:
    explicit OpenedTable(int before) : before_(before), area_(select()) {}
    ~OpenedTable() {
        dbSelectArea(area_);
        dbCloseArea();
        dbSelectArea(before_);
    }
    OpenedTable(const OpenedTable&) = delete;
    OpenedTable& operator=(const OpenedTable&) = delete;

  private:
    int before_, area_;
};

void Build(ModalFrame& frame, IndexDefDialog& d) {
    const auto da = frame.drawingArea();
    const auto fields = GroupBox(da, {8, 8}, {230, 382}, "Fields");
    d.oFieldList = frame.adopted(Entry<XbpListBox>(fields, {12, 12}, {206, 348}, Name("Fields"), TabStop));
    AddFields([&d](const std::string& item) { d.oFieldList->addItem(item); });
    if (d.oFieldList->numItems() > 0) d.oFieldList->setData({1});
    on(d.oFieldList, &XbpListBox::itemSelected, AddFieldToKey);

    const auto keyGroup = GroupBox(da, {246, 222}, {322, 168}, "Index Key");
    d.oIndexKey = frame.adopted(
        Entry<XbpMle>(keyGroup, {12, 12}, {298, 134}, Name("Index Key"), TabStop, tools::NoHorizontalScroll));

    const auto options = GroupBox(da, {246, 52}, {322, 164}, "Index Options");
    Label(options, {8, 106}, {50, 24}, "For");
    d.oForCond = frame.adopted(Entry<XbpSle>(options, {66, 106}, {244, 24}, Name("For"), TabStop));
    d.oUnique =
        frame.adopted(createControl<XbpCheckBox>(options, {66, 62}, {100, 24}, Name("Unique"),
                                                 [](XbpCheckBox& c) { tools::IndexFlagBox(c, "Unique"); }));
    d.oDescend = frame.adopted(
        createControl<XbpCheckBox>(options, {176, 62}, {130, 24}, Name("Descending"),
                                   [](XbpCheckBox& c) { tools::IndexFlagBox(c, "Descending"); }));
    Label(options, {8, 18}, {50, 24}, "Tag");
    d.oTagName = frame.adopted(Entry<XbpSle>(options, {66, 18}, {160, 24}, Name("Tag"), TabStop));
    if (!contains("CDX", d.cEngine)) d.oTagName->disable();

    const char* caption = d.lAdd ? "Create" : "Save";
    d.oPBCreate =
        ActionButton(da, {246, 8}, {155, 32}, caption, SaveAndClose, ButtonColours(), Name(caption));
    ActionButton(da, {413, 8}, {155, 32}, "Cancel", QuitDialog, ButtonColours(), Name("Cancel"));
}

}  // namespace

void AddFieldToKey(IndexDefDialog& d) {
    const std::vector<int> rows = d.oFieldList->getData();
    if (rows.empty()) return;
    d.oIndexKey->setData(tools::KeyWithField(d.oIndexKey->getData(), d.oFieldList->getItem(rows[0])));
}

bool AddEditIndex(IndexDefDialog& d) {
    const std::string cFile = alltrim(d.cFile);
    std::string cNewFile =
        upper(cFile.size() > 4 ? cFile.substr(0, cFile.size() - 4) : std::string()) + ordBagExt();
    const XbpWindowRef focus = setAppFocus();
    if (contains("NTX", d.cEngine)) {
        cNewFile = AskNtxFileName();
        setAppFocus(focus);
        // No index file named: nothing can be stored, and the dialog stays for another try.
        if (cNewFile.empty()) return false;
    }
    const std::string key = d.oIndexKey->getData();
    const std::string forText = d.oForCond->getData();
    if (!tools::KeyAndConditionValid(key, forText)) return false;

    const std::string tag = upper(alltrim(d.oTagName->getData()));
    const auto list = d.files->indexList();
    const std::string id = CurrentDictId();
    InDictArea("Indexes", [&] {
        if (d.lAdd) {
            std::string file;
            InDictArea("Files", [&] { file = Text("FILE_NAME"); });
            if (!AddRec()) return;
            fieldPut("ID", Value(id));
            fieldPut("FILE_NAME", Value(file));
            fieldPut("INDEX_NAME", Value(cNewFile));
        } else {
            dbGoto(d.editRecord);
            if (!RecLock()) return;
        }
        fieldPut("TAG_NAME", Value(tag));
        fieldPut("INDEX_KEY", Value(key));
        fieldPut("DESCEND", Value(d.oDescend->getData()));
        fieldPut("UNIQUE", Value(d.oUnique->getData()));
        fieldPut("FOR_COND", Value(forText));
        CommitUnlock();
        if (!list) return;
        const std::string entry = tag.empty() ? Text("INDEX_NAME") : tag;
        if (d.lAdd) {
            list->addItem(entry);
        } else if (const std::vector<int> marked = list->getData(); !marked.empty()) {
            list->setItem(marked[0], entry);
        }
    });
    return true;
}

void InsertIndex(DictFilesDialog& files, bool lAdd) {
    const auto cFile = MarkedText(files.fileList());
    if (!cFile || blank(*cFile)) return;
    std::uint32_t record = 0;
    if (!lAdd) {
        const auto entry = MarkedText(files.indexList());
        if (!entry) return;
        record = FindDefinition(*entry);
        if (record == 0) return;
    }
    const int before = select();
    if (!NetUse(DictJoin(DictionaryText("DIRECTORY"), alltrim(*cFile)), Value(false), Value(), Value(),
                DictionaryText("DBE"))) {
        dbSelectArea(before);
        return;
    }
    const OpenedTable table(before);
    const Value engine = dbInfo(7);

    ModalFrame frame({.size = {584, 429}, .title = "Create Index", .taskList = false},
                     ModalFrame::Of<IndexDefDialog>());
    auto& d = frame.dialogAs<IndexDefDialog>();
    d.lAdd = lAdd;
    d.files = files.self<DictFilesDialog>();
    d.cFile = *cFile;
    d.editRecord = record;
    d.cEngine = engine.strOrEmpty();
    Build(frame, d);
    if (!lAdd) {
        InDictArea("Indexes", [&] {
            dbGoto(record);
            d.oTagName->setData(alltrim(Text("TAG_NAME")));
            d.oIndexKey->setData(alltrim(Text("INDEX_KEY")));
            d.oDescend->setData(fieldGet("DESCEND").isLogical() && fieldGet("DESCEND").log());
            d.oUnique->setData(fieldGet("UNIQUE").isLogical() && fieldGet("UNIQUE").log());
            d.oForCond->setData(alltrim(Text("FOR_COND")));
        });
    }
    SaveState(d);
    frame.afterEachEvent(SaveState);
    frame.run(d.oFieldList);
}

}  // namespace zy::dict
