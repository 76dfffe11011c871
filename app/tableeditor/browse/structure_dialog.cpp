// "Create New Table" / "Modify Table Structure": the structure editor's dialog.
#include <string>

#include "app/forms/controls.h"
#include "app/forms/modal_frame.h"
#include "app/getfields/xbp_get_column.h"
#include "app/tableeditor/browse/create_modify.h"
#include "app/tableeditor/browse/edit_browse.h"
#include "app/tableeditor/browse/editor_commands.h"
#include "app/tableeditor/browse/structure_editor.h"
#include "app/tableeditor/core/focus_browse.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/typed_callback.h"

namespace zy {

namespace {

using namespace kit;

struct ColumnSpec {
    const char* heading;
    int element;
    int bufferLength;
    const char* picture;
    int width;  // pixels: the four columns share the browse's width, so none is cut
};
constexpr ColumnSpec kColumns[] = {{"FIELD NAME     ", 1, 10, "@!", 90},
                                   {"FIELD TYPE", 2, 1, "@!", 80},
                                   {"LENGTH", 3, 4, "9999", 56},
                                   {"DECIMAL", 4, 4, "9999", 64}};

void AddStructureColumn(const ColumnSpec& spec, const std::shared_ptr<xpp::XbpBrowse>& browse) {
    xpp::PresParams pp = FieldColumnPresParams(spec.heading);
    pp.push_back({xpp::PP_COL_DA_COLWIDTH, spec.width});
    auto col = std::make_shared<XbpGetColumn>(browse, xpp::XbpPartRef{}, xpp::Point{}, xpp::Size{}, pp);
    col->dataLink = ArrayBlock(structureEditor().aStructure, spec.element);
    col->bufferLength = spec.bufferLength;
    col->picture = std::string(spec.picture);
    browse->addColumn(col);
}

void Insert(xpp::XbpWindow&) {
    AddStruItem();
}
void Delete(xpp::XbpWindow&) {
    DelStruItem();
}
void Create(xpp::XbpWindow&) {
    CreateTable();
}
void Modify(xpp::XbpWindow&) {
    ModifyTable();
}

}  // namespace

void Structure(bool lNew) {
    const auto focusBrowse = FocusBrowse();
    if (!lNew && !focusBrowse) return;
    auto& s = structureEditor();
    s.aStructure = StruArray(lNew);
    s.aOrigStru = xpp::used() ? xpp::dbStruct() : xpp::Value::array();

    ModalFrame frame({.size = {369, 456}, .title = lNew ? "Create New Table" : "Modify Table Structure"});
    const auto da = frame.drawingArea();
    const auto group = GroupBox(da, {12, 48}, {336, 372}, "Structure Details");
    auto browse = std::make_shared<xpp::XbpBrowse>(group, xpp::XbpPartRef{}, xpp::Point{12, 72},
                                                   xpp::Size{312, 274}, BrowsePresParams(), true);
    browse->hScroll = false;
    browse->softTrack = false;
    browse->setName(xpp::Value("Structure"));
    s.oStruBrowse = browse;
    StruSkipBlock();
    browse->create();
    for (const auto& c : kColumns) AddStructureColumn(c, browse);
    createControl<xpp::XbpStatic>(group, {12, 42}, {312, 20}, [](xpp::XbpStatic& f) {
        f.type = xpp::STATIC_TYPE_RECESSEDBOX;
        f.caption = xpp::Value(std::string());
    });
    s.oAppend =
        std::make_shared<ProgressBar>(group, xpp::XbpPartRef{}, xpp::Point{12, 42}, xpp::Size{312, 20});
    s.oAppend->create();
    s.oAppend->hide();
    ActionButton(group, {12, 12}, {96, 24}, "Insert", Insert, ButtonColours(), Name("Insert"));
    ActionButton(group, {120, 12}, {96, 24}, "Delete", Delete, ButtonColours(), Name("Delete"));
    if (lNew)
        ActionButton(group, {228, 12}, {96, 24}, "Create", Create, ButtonColours(), Name("Create"));
    else
        ActionButton(group, {228, 12}, {96, 24}, "Modify", Modify, ButtonColours(), Name("Modify"));
    ActionButton(da, {252, 12}, {96, 24}, "Close", QuitDialog, ButtonColours(), Name("Close"));
    xpp::on(browse, &xpp::XbpWindow::keyboard, [](xpp::XbpBrowse& b, const xpp::Value& mp1) {
        if (mp1.isNumber()) StruBrowseKeys(int(mp1.num()), b.self<xpp::XbpBrowse>());
    });
    browse->refreshAll().forceStable();
    // The painter of the bar ends with the dialog.
    struct BarEnd {
        std::shared_ptr<ProgressBar> bar;
        ~BarEnd() {
            if (bar && bar->status() == xpp::XBP_STAT_CREATE) bar->destroy();
        }
    } barEnd{s.oAppend};
    frame.run(browse, FocusBrowse());
}

}  // namespace zy
