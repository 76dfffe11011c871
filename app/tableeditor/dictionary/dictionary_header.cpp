// "Dictionaries Info": the window, its data links and its actions.
#include "app/tableeditor/dictionary/dictionary_header.h"

#include <algorithm>

#include "app/common/record_lock.h"
#include "app/filetools/select_directory.h"
#include "app/forms/controls.h"
#include "app/forms/modal_frame.h"
#include "app/tableeditor/core/file_dialog.h"
#include "app/tableeditor/dictionary/data_dictionary.h"
#include "app/tableeditor/dictionary/dictionary_areas.h"
#include "app/tableeditor/dictionary/dictionary_controls.h"
#include "app/tableeditor/dictionary/dictionary_files.h"
#include "app/tableeditor/dictionary/dictionary_tables.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/gather.h"
#include "platform/sys/error.h"
#include "platform/value/text.h"

namespace zy::dict {

namespace {

using namespace kit;

// The data link of a header field: read, the field of the current Dictionary row without trailing blanks;
// written, the text assigned to that field.
xpp::Value HeaderLink(std::string field) {
    return xpp::makeBlock([field](std::span<const xpp::Value> a) -> xpp::Value {
        xpp::Value result;
        InDictArea("Dictionary", [&] {
            const int pos = xpp::fieldPos(field);
            if (!a.empty() && !a[0].isNil()) {
                xpp::fieldPut(pos, a[0]);
                result = a[0];
                return;
            }
            const xpp::Value v = xpp::fieldGet(pos);
            result = v.isString() ? xpp::Value(xpp::rtrim(v.str())) : v;
        });
        return result;
    });
}

void GoRow(const DictHeaderDialog& d) {
    xpp::dbSelectArea("Dictionary");
    if (d.record != 0) xpp::dbGoto(d.record);
}

template <void (*Op)(DictHeaderDialog&)>
void Guarded(DictHeaderDialog& d) {
    try {
        Op(d);
    } catch (const xpp::BreakException&) {
    }
}

void PickDirectory(DictHeaderDialog& d) {
    // The picker starts in the program folder (ZYUTILITY_HOME when set), which a cancel gives back.
    const std::string folder = SelectDirectory(DictFolder());
    GoRow(d);
    xpp::fieldPut("DIRECTORY", xpp::Value(folder));
    if (const auto dir = dictControls().oDirectory.lock()) dir->setData();
}

void EditFiles(DictHeaderDialog& d) {
    GoRow(d);
    DictionaryFiles();
}

void Save(DictHeaderDialog& d) {
    GoRow(d);
    xpp::gather(d.editControls);
    // The main window's list and details show what was saved at once (the edited row stays marked).
    AddDictionaries();
    ShowDictInfo();
    GoRow(d);
}

void Close(DictHeaderDialog& d) {
    GoRow(d);
    if (d.lAdd && xpp::rtrim(xpp::fieldGet("ID").str()).empty()) xpp::dbDelete();
    PostDialogQuit();
}

// Restores the row the main window's refreshes keep current when the editor ends.
struct EditedRow {
    std::uint32_t before;
    explicit EditedRow(std::uint32_t record) : before(std::exchange(dictControls().editedRecord, record)) {}
    ~EditedRow() { dictControls().editedRecord = before; }
};

}  // namespace

void AddEditDict(bool lAdd) {
    xpp::dbSelectArea("Dictionary");
    if (lAdd && !AddRec()) return;
    if (xpp::eof()) return;
    EditedRow edited(xpp::recNo());
    auto& c = dictControls();

    ModalFrame frame({.size = {581, 319}, .title = "Dictionaries Info", .taskList = false},
                     ModalFrame::Of<DictHeaderDialog>());
    auto& d = frame.dialogAs<DictHeaderDialog>();
    d.lAdd = lAdd;
    d.record = xpp::recNo();
    const auto da = frame.drawingArea();
    // The group box fills the drawing area above the button row, 8 pixels from its edges, whatever frame the
    // window manager draws; its lines hang from its top edge, below its caption.
    const xpp::Size client = da->currentSize();
    const xpp::Size inner{std::max(556, client.width - 16), std::max(236, client.height - 48)};
    const auto group = GroupBox(da, {8, 40}, inner, "Details");
    const int line1 = inner.height - 60, line2 = line1 - 40, line3 = line2 - 40;
    const int right = inner.width - 12;  // the right end of the lines
    Label(group, {8, line1}, {60, 24}, "Id");
    const auto id = frame.adopted(Entry<xpp::XbpSle>(group, {72, line1}, {100, 24}, Length(10), TabStop,
                                                     Name("Id"), Link(HeaderLink("ID"))));
    Label(group, {180, line1}, {80, 24}, "Description");
    const auto desc =
        frame.adopted(Entry<xpp::XbpSle>(group, {264, line1}, {right - 264, 24}, Length(40), TabStop,
                                         Name("Description"), Link(HeaderLink("DESCRIPTN"))));
    Label(group, {8, line2}, {60, 24}, "Directory");
    const auto dir =
        frame.adopted(Entry<xpp::XbpSle>(group, {72, line2}, {right - 32 - 72, 24}, Length(220), TabStop,
                                         Name("Directory"), Link(HeaderLink("DIRECTORY"))));
    c.oDirectory = dir;
    ActionButton(group, {right - 24, line2}, {24, 24}, "...", Guarded<PickDirectory>, ButtonColours(),
                 Name("..."));
    Label(group, {8, line3}, {60, 24}, "Dbe");
    // The box's rectangle holds its closed line (the third line) and the room for its list below it.
    const auto dbe = frame.adopted(createControl<xpp::XbpComboBox>(
        group, xpp::Point{72, line3 - 80}, xpp::Size{140, 104}, EntryColours(),
        xpp::PresParams{{xpp::PP_COMBO_LOOK, 0}}, Name("Dbe"), [](xpp::XbpComboBox& cb) {
            cb.type = xpp::COMBO_DROPDOWN;
            cb.tabStop = true;
        }));
    c.oDbe = dbe;
    dbe->sle()->setEditable(false);
    dbe->sle()->dataLink = HeaderLink("DBE");
    for (const auto& name : VisibleEngines()) dbe->addItem(name);

    d.editControls = {id, desc, dir, dbe->sle()};
    for (const auto& control : d.editControls) control->setData();

    const xpp::Size button{96, 24};
    const int close = 8 + inner.width - button.width;  // the row ends at the group box's right edge
    ActionButton(da, {close - 208, 8}, button, "Edit Files", Guarded<EditFiles>, ButtonColours(),
                 Name("Edit Files"));
    ActionButton(da, {close - 104, 8}, button, "Save", Guarded<Save>, ButtonColours(), Name("Save"));
    ActionButton(da, {close, 8}, button, "Close", Guarded<Close>, ButtonColours(), Name("Close"));
    frame.run(id);
}

}  // namespace zy::dict
