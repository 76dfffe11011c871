// "File Details": the window, its lists and its commands.
#include "app/tableeditor/dictionary/dictionary_files.h"

#include <algorithm>

#include <optional>
#include <vector>

#include "app/common/field_link.h"
#include "app/common/message_boxes.h"
#include "app/common/record_lock.h"
#include "app/forms/controls.h"
#include "app/forms/modal_frame.h"
#include "app/getfields/xbp_get_column.h"
#include "app/tableeditor/browse/edit_browse.h"
#include "app/tableeditor/browse/structure_editor.h"
#include "app/tableeditor/dictionary/data_dictionary.h"
#include "app/tableeditor/dictionary/dictionary_areas.h"
#include "app/tableeditor/dictionary/dictionary_controls.h"
#include "app/tableeditor/dictionary/index_def_dialog.h"
#include "app/tableeditor/dictionary/new_file_form.h"
#include "app/tableeditor/dictionary/scan_for_files.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/error.h"
#include "platform/value/text.h"

namespace zy::dict {

namespace {

using namespace kit;

// The marked item's text of a list, if one is marked.
std::optional<std::string> MarkedText(const std::shared_ptr<xpp::XbpListBox>& list) {
    if (!list) return std::nullopt;
    const std::vector<int> marked = list->getData();
    if (marked.empty()) return std::nullopt;
    return list->getItem(marked[0]);
}

bool NoFiles() {
    const auto files = dictControls().oFiles.lock();
    return !files || files->numItems() == 0;
}

void RefreshBrowse() {
    if (const auto b = dictControls().oStructure.lock()) b->refreshAll().forceStable();
}

void MarkFirst(const std::shared_ptr<xpp::XbpListBox>& list) {
    if (list && list->numItems() > 0) list->setData({1});
}

template <void (*Op)()>
void Guarded(xpp::XbpWindow&) {
    try {
        Op();
    } catch (const xpp::BreakException&) {
    }
}

void FileChosen() {
    RefreshStructure();
    ShowIndexes();
}
void Scan() {
    ScanForFiles();
}
void AddFile() {
    InsertNewFile();
}
void AddIndex() {
    InsertIndex(true);
}
void EditIndex() {
    InsertIndex(false);
}

// A navigation block of the structure browse: `fn` runs with Structure current, the area before it current
// again afterwards.
xpp::Value StructureBlock(xpp::Value (*fn)(std::span<const xpp::Value>)) {
    return xpp::makeBlock([fn](std::span<const xpp::Value> a) {
        xpp::Value result;
        InDictArea("Structure", [&] { result = fn(a); });
        return result;
    });
}

struct ColumnSpec {
    const char* heading;
    const char* field;
    int bufferLength;
    const char* picture;
    int width;  // pixels: the four columns share the browse's width
};
constexpr ColumnSpec kColumns[] = {{"FIELD NAME     ", "Structure->FIELD_NAME", 10, "@!", 98},
                                   {"FIELD TYPE", "Structure->FIELD_TYPE", 1, "@!", 80},
                                   {"LENGTH", "Structure->FIELD_LEN", 4, "9999", 56},
                                   {"DECIMAL", "Structure->FIELD_DEC", 4, "9999", 64}};

std::shared_ptr<xpp::XbpBrowse> StructureBrowse(const xpp::XbpPartRef& parent, xpp::Point pos,
                                                xpp::Size size) {
    auto browse =
        std::make_shared<xpp::XbpBrowse>(parent, xpp::XbpPartRef{}, pos, size, BrowsePresParams(), false);
    browse->hScroll = false;
    browse->softTrack = false;
    browse->setName(xpp::Value("Structure"));
    browse->skipBlock = StructureBlock([](std::span<const xpp::Value> a) {
        return xpp::Value(double(xpp::dbSkipper(a.empty() || !a[0].isNumber() ? 1 : long(a[0].num()))));
    });
    browse->goTopBlock = StructureBlock([](std::span<const xpp::Value>) {
        xpp::dbGoTop();
        return xpp::Value();
    });
    browse->goBottomBlock = StructureBlock([](std::span<const xpp::Value>) {
        xpp::dbGoBottom();
        return xpp::Value();
    });
    browse->phyPosBlock =
        StructureBlock([](std::span<const xpp::Value>) { return xpp::Value(double(xpp::recNo())); });
    browse->posBlock =
        StructureBlock([](std::span<const xpp::Value>) { return xpp::Value(xpp::dbPosition()); });
    browse->goPosBlock = StructureBlock([](std::span<const xpp::Value> a) {
        if (!a.empty() && a[0].isNumber()) xpp::dbGoPosition(a[0].num());
        return xpp::Value();
    });
    browse->atEndBlock = StructureBlock([](std::span<const xpp::Value>) { return xpp::Value(xpp::eof()); });
    browse->firstPosBlock = xpp::makeBlock([](std::span<const xpp::Value>) { return xpp::Value(0.0); });
    browse->lastPosBlock = xpp::makeBlock([](std::span<const xpp::Value>) { return xpp::Value(100.0); });
    browse->create();
    for (const auto& spec : kColumns) {
        xpp::PresParams pp = FieldColumnPresParams(spec.heading);
        pp.push_back({xpp::PP_COL_DA_COLWIDTH, spec.width});
        auto col = std::make_shared<XbpGetColumn>(browse, xpp::XbpPartRef{}, xpp::Point{}, xpp::Size{}, pp);
        col->dataLink = EditBlock(spec.field);
        col->bufferLength = spec.bufferLength;
        col->picture = std::string(spec.picture);
        browse->addColumn(col);
    }
    xpp::on(browse, &xpp::XbpWindow::keyboard, [](xpp::XbpBrowse& b, const xpp::Value& mp1) {
        if (mp1.isNumber()) StruBrowseKeys(int(mp1.num()), b.self<xpp::XbpBrowse>());
    });
    browse->show();
    return browse;
}

}  // namespace

bool BeginsWith(const std::string& value, const std::string& text) {
    return value.size() >= text.size() && value.compare(0, text.size(), text) == 0;
}

void AddFiles() {
    const auto files = dictControls().oFiles.lock();
    if (!files) return;
    files->clear();
    InDictArea("Files", [&] {
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip()) files->addItem(Text("FILE_NAME"));
    });
    MarkFirst(files);
}

void RefreshStructure() {
    const auto file = MarkedText(dictControls().oFiles.lock());
    if (!file) return;
    const std::string key = CurrentDictId() + *file;
    InDictArea("Files", [&] { xpp::dbSeek(xpp::Value(key)); });
    SetDictScopes(false);
    RefreshBrowse();
}

void ShowIndexes() {
    const auto list = dictControls().oIndexes.lock();
    if (!list) return;
    list->clear();
    InDictArea("Indexes", [&] {
        for (; !xpp::eof(); xpp::dbSkip()) {
            const std::string tag = Text("TAG_NAME");
            list->addItem(xpp::rtrim(tag).empty() ? Text("INDEX_NAME") : tag);
        }
    });
    MarkFirst(list);
}

void InsertStruct() {
    if (NoFiles() || !YesNo("Insert record")) return;
    const auto file = MarkedText(dictControls().oFiles.lock());
    if (!file) return;
    const std::string id = CurrentDictId();
    bool added = false;
    InDictArea("Structure", [&] {
        if (!AddRec()) return;
        xpp::fieldPut("ID", xpp::Value(id));
        xpp::fieldPut("FILE_NAME", xpp::Value(*file));
        added = true;
    });
    if (added) RefreshBrowse();
}

void DeleteStruct() {
    if (NoFiles() || !YesNo("Delete record")) return;
    bool deleted = false;
    InDictArea("Structure", [&] {
        if (xpp::eof() || !RecLock()) return;
        xpp::dbDelete();
        xpp::dbPack();
        deleted = true;
    });
    if (deleted) RefreshBrowse();
}

void DeleteFile() {
    const auto files = dictControls().oFiles.lock();
    if (NoFiles() || !YesNo("Delete this file")) return;
    const std::vector<int> marked = files->getData();
    if (marked.empty()) return;
    const std::string name = files->getItem(marked[0]);
    files->delItem(marked[0]);
    DeleteDict(name);
    InDictArea("Dictionary", [] {
        if (xpp::eof()) return;
        const xpp::Value n = Field("NO_FILES");
        xpp::fieldPut("NO_FILES", xpp::Value((n.isNumber() ? n.num() : 0.0) - 1));
    });
    MarkFirst(files);
    if (files->numItems() == 0) {
        // No file left: the views show the dictionary's rows of a blank file name, which are none.
        SetDictScopes(true);
        RefreshBrowse();
    } else {
        RefreshStructure();
    }
    ShowIndexes();
}

void DeleteIndex() {
    const auto list = dictControls().oIndexes.lock();
    if (!list || list->numItems() == 0 || !YesNo("Delete this index")) return;
    const std::vector<int> marked = list->getData();
    if (marked.empty()) return;
    const std::string text = list->getItem(marked[0]);
    xpp::dbSelectArea("Indexes");
    for (std::string_view field : {"TAG_NAME", "INDEX_NAME"})
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip())
            if (BeginsWith(Text(field), text)) xpp::dbDelete();
    xpp::dbPack();
    list->delItem(marked[0]);
    MarkFirst(list);
}

void DictionaryFiles() {
    auto& c = dictControls();
    SetDictScopes();
    std::string directory;
    InDictArea("Dictionary", [&] { directory = xpp::rtrim(Text("DIRECTORY")); });

    ModalFrame frame({.size = {725, 446}, .title = "File Details", .taskList = false});
    const auto da = frame.drawingArea();
    // The group box (688 wide) stands centred across the drawing area, whatever frame the window manager
    // draws; the Close button below it at its right end.
    const int left = std::max(8, (da->currentSize().width - 688) / 2);
    const auto group = GroupBox(da, {left, 40}, {688, 360}, "File Details");
    const xpp::Size button{42, 24};

    Label(group, {8, 310}, {80, 24}, "Files", kLeftText);
    const auto files =
        frame.adopted(Entry<xpp::XbpListBox>(group, {8, 66}, {144, 240}, Name("Files"), TabStop));
    c.oFiles = files;
    AddFiles();
    xpp::on(files, &xpp::XbpListBox::itemMarked, Guarded<FileChosen>);
    xpp::on(files, &xpp::XbpListBox::itemSelected, Guarded<FileChosen>);
    ActionButton(group, {8, 36}, button, "Scan", Guarded<Scan>, ButtonColours(), Name("Scan"));
    ActionButton(group, {54, 36}, button, "Insert", Guarded<AddFile>, ButtonColours(), Name("File Insert"));
    ActionButton(group, {100, 36}, button, "Delete", Guarded<DeleteFile>, ButtonColours(),
                 Name("File Delete"));

    Label(group, {160, 310}, {80, 24}, "Structure", kLeftText);
    const auto browse = StructureBrowse(group, {160, 66}, {312, 240});
    frame.adopt(browse);
    c.oStructure = browse;
    ActionButton(group, {160, 36}, button, "Insert", Guarded<InsertStruct>, ButtonColours(),
                 Name("Field Insert"));
    ActionButton(group, {206, 36}, button, "Delete", Guarded<DeleteStruct>, ButtonColours(),
                 Name("Field Delete"));

    Label(group, {480, 310}, {80, 24}, "Indexes", kLeftText);
    const auto indexes = Entry<xpp::XbpListBox>(group, {480, 66}, {200, 240}, Name("Indexes"), TabStop);
    c.oIndexes = indexes;
    ActionButton(group, {480, 36}, button, "Insert", Guarded<AddIndex>, ButtonColours(),
                 Name("Index Insert"));
    ActionButton(group, {526, 36}, button, "Delete", Guarded<DeleteIndex>, ButtonColours(),
                 Name("Index Delete"));
    ActionButton(group, {572, 36}, button, "Edit", Guarded<EditIndex>, ButtonColours(), Name("Index Edit"));

    RecessedBox(group, {8, 6}, {672, 24});
    Label(group, {9, 7}, {670, 22}, directory, kLeftText, Name("Directory"));
    ActionButton(da, {left + 688 - 96, 8}, {96, 24}, "Close", QuitDialog, ButtonColours(), Name("Close"));

    MarkFirst(files);
    try {
        ShowIndexes();
        RefreshStructure();
    } catch (const xpp::BreakException&) {
    }
    frame.run(files);
}

}  // namespace zy::dict
