#include "app/tableeditor/browse/edit_browse.h"

#include <algorithm>
#include <limits>
#include <string>

#include "app/common/damaged_file.h"
#include "app/common/field_link.h"
#include "app/common/filter_guard.h"
#include "app/common/string_length.h"
#include "app/common/utilities.h"
#include "app/getfields/xbp_get_column.h"
#include "app/getfields/xbp_mle_column.h"
#include "app/getfields/xbp_spinbutton_column.h"
#include "app/tableeditor/browse/browse_keys.h"
#include "app/tableeditor/browse/table_browse.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/pres_params.h"
#include "platform/gui/typed_callback.h"

namespace zy {

namespace {

constexpr int kClr0 = 0, kClrBlue = 1, kClrPink = 3, kClrDarkGrey = 8, kClrDarkBlue = 9;
constexpr std::size_t kMemoWidthChars = 40;  // a memo cell shows its first 40 characters

// The table window that holds `browse` (its parent's parent); null for any other browse.
std::shared_ptr<XbpBrowseDialog> WindowOf(const xpp::XbpBrowse& browse) {
    auto da = browse.setParent();
    return da ? std::dynamic_pointer_cast<XbpBrowseDialog>(da->setParent()) : nullptr;
}

// Runs `fn` in work area `nArea` with the current area kept; `fallback` when the area holds no table.
template <class F>
xpp::Value InArea(int nArea, const xpp::Value& fallback, F&& fn) {
    if (nArea <= 0) return fallback;
    const int previous = xpp::select();
    if (previous == nArea) return xpp::used() ? fn() : fallback;
    if (xpp::alias(nArea).empty()) return fallback;
    xpp::dbSelectArea(nArea);
    try {
        xpp::Value v = fn();
        xpp::dbSelectArea(previous);
        return v;
    } catch (...) {
        xpp::dbSelectArea(previous);
        throw;
    }
}

// A navigation block of the browse that runs in the area its window names when it runs.
xpp::Value AreaBlock(const std::weak_ptr<XbpBrowseDialog>& win, xpp::Value fallback,
                     std::function<xpp::Value(std::span<const xpp::Value>)> fn) {
    return xpp::makeBlock([win, fallback, fn](std::span<const xpp::Value> args) {
        auto w = win.lock();
        return InArea(w ? w->area : 0, fallback, [&] { return fn(args); });
    });
}

// The data link of a field column: EditBlock's, but reading nothing (an empty text) while no area carries
// the alias, as between the close-table command and the window's close.
class TableFieldLink : public FieldLink {
  public:
    using FieldLink::FieldLink;
    xpp::Value eval(std::span<const xpp::Value> args) override {
        const bool reading = args.empty() || args[0].isNil();
        if (reading && xpp::select(alias()) == 0) return xpp::Value(std::string());
        return FieldLink::eval(args);
    }
};

std::string Caption(const std::string& name, const std::string& type, int len, int dec) {
    return name + " [" + type + "," + std::to_string(len) + "," + std::to_string(dec) + "]";
}

}  // namespace

std::int64_t SpinLimit(int len) {
    if (len >= 19) return std::numeric_limits<std::int64_t>::max();
    std::int64_t n = 0;
    for (int i = 0; i < len; ++i) n = n * 10 + 9;
    return n;
}

void AddFieldColumn(int x, const std::shared_ptr<xpp::XbpBrowse>& oBrowse) {
    const xpp::Value row = (*xpp::dbStruct().arr())[x - 1];
    const auto& r = *row.arr();
    const std::string name = r[0].str(), type = r[1].str();
    const int len = int(r[2].num()), dec = int(r[3].num());
    const std::string caption = Caption(name, type, len, dec);
    xpp::Value value;
    // Here the value only sizes the column: a damaged memo is told where its cell shows it.
    const bool damaged = DamageMet([&] { value = xpp::fieldGet(x); }).has_value();
    const bool memo = value.isMemo() || type == "M";
    std::string shown = damaged ? std::string(kDamagedMemo) : XtoC(value).strOrEmpty();
    if (memo && shown.size() > kMemoWidthChars) shown.resize(kMemoWidthChars);  // a memo may be megabytes
    const long width = std::max(StringLength(name).value_or(0), StringLength(shown).value_or(0));
    xpp::PresParams pp = FieldColumnPresParams(caption);
    pp.push_back({xpp::PP_COL_DA_COLWIDTH, int(width)});
    std::shared_ptr<XbpGetColumn> col;
    if (memo) {
        col = std::make_shared<XbpMleColumn>(oBrowse, xpp::XbpPartRef{}, xpp::Point{}, xpp::Size{}, pp);
        col->bufferLength = 50;
    } else if (type == "N" && len > 0 && dec == 0) {
        auto spin =
            std::make_shared<XbpSpinbuttonColumn>(oBrowse, xpp::XbpPartRef{}, xpp::Point{}, xpp::Size{}, pp);
        spin->setNumLimits(0, SpinLimit(len));
        col = spin;
    } else if (type == "N" && len > 0) {
        col = std::make_shared<XbpGetColumn>(oBrowse, xpp::XbpPartRef{}, xpp::Point{}, xpp::Size{}, pp);
        col->picture = std::string(std::size_t(len), '9') + "." + std::string(std::size_t(dec), '9');
    } else {
        col = std::make_shared<XbpGetColumn>(oBrowse, xpp::XbpPartRef{}, xpp::Point{}, xpp::Size{}, pp);
        col->bufferLength = len;
        auto s = editorState();
        if (s && s->cUpperCase.find(name) != std::string::npos) col->picture = "@!";
    }
    const std::string alias = xpp::alias();
    col->dataLink =
        xpp::Value(xpp::BlockRef(std::make_shared<TableFieldLink>(alias + "->" + name, alias, name)));
    col->cargo = xpp::Value(name);
    oBrowse->addColumn(col);
}

xpp::PresParams BrowsePresParams() {
    return xpp::PresParams{{xpp::PP_COL_DA_FGCLR, kClrBlue},
                           {xpp::PP_COL_DA_BGCLR, kClr0},
                           {xpp::PP_COL_DA_HILITE_FGCLR, kClr0},
                           {xpp::PP_COL_DA_HILITE_BGCLR, kClrDarkBlue},
                           {111, 2},
                           {112, 2},
                           {113, 162},
                           {114, 34},
                           {115, 402},
                           {xpp::PP_COL_HA_FGCLR, kClrBlue},
                           {xpp::PP_COL_HA_BGCLR, xpp::SYSCLR_DIALOGBACKGROUND},
                           {xpp::PP_COL_HA_FRAMELAYOUT, 146},
                           {xpp::PP_COL_HA_STYLE, -1},
                           {xpp::PP_COL_FA_FGCLR, kClrBlue},
                           {xpp::PP_COL_FA_BGCLR, xpp::SYSCLR_DIALOGBACKGROUND},
                           {xpp::PP_COL_FA_FRAMELAYOUT, 146}};
}

xpp::PresParams FieldColumnPresParams(const std::string& caption) {
    return {{xpp::PP_COL_HA_FGCLR, kClr0},        {xpp::PP_COL_HA_BGCLR, kClrDarkGrey},
            {xpp::PP_COL_HA_CAPTION, caption},    {xpp::PP_COL_FA_FGCLR, kClr0},
            {xpp::PP_COL_FA_BGCLR, kClrDarkGrey}, {xpp::PP_COL_FA_CAPTION, caption}};
}

void EditBrowse(const std::shared_ptr<XbpBrowseDialog>& oDlg) {
    const xpp::PresParams pp = BrowsePresParams();
    auto da = oDlg->drawingArea();
    const xpp::Size ds = da->currentSize();
    auto browse = std::make_shared<TableBrowse>(da, xpp::XbpPartRef{}, xpp::Point{0, 20},
                                                xpp::Size{ds.width, std::max(0, ds.height - 20)}, pp, false);
    if (auto s = editorState()) s->oFocusBrowse = browse;
    std::weak_ptr<XbpBrowseDialog> win = oDlg;
    browse->skipBlock = AreaBlock(win, xpp::Value(0.0), [](std::span<const xpp::Value> a) {
        const long n = a.empty() || !a[0].isNumber() ? 1 : long(a[0].num());
        return FilterGuarded(xpp::Value(0.0), [n] { return xpp::Value(double(xpp::dbSkipper(n))); });
    });
    browse->goTopBlock = AreaBlock(win, {}, [](std::span<const xpp::Value>) {
        MoveUnderFilter([] { xpp::dbGoTop(); });
        return xpp::Value();
    });
    browse->goBottomBlock = AreaBlock(win, {}, [](std::span<const xpp::Value>) {
        MoveUnderFilter([] { xpp::dbGoBottom(); });
        return xpp::Value();
    });
    browse->phyPosBlock = AreaBlock(
        win, xpp::Value(0.0), [](std::span<const xpp::Value>) { return xpp::Value(double(xpp::recNo())); });
    browse->goPhyPosBlock = AreaBlock(win, {}, [](std::span<const xpp::Value> a) {
        if (!a.empty() && a[0].isNumber()) xpp::dbGoto(std::uint32_t(a[0].num()));
        return xpp::Value();
    });
    browse->posBlock = AreaBlock(win, xpp::Value(0.0),
                                 [](std::span<const xpp::Value>) { return xpp::Value(xpp::dbPosition()); });
    browse->goPosBlock = AreaBlock(win, {}, [](std::span<const xpp::Value> a) {
        if (!a.empty() && a[0].isNumber()) MoveUnderFilter([&] { xpp::dbGoPosition(a[0].num()); });
        return xpp::Value();
    });
    // Every move the user makes shows the records as the file holds them then: a shared table reads its
    // record count and records again (passes over the table still read ahead).
    browse->rereadBlock = AreaBlock(win, {}, [](std::span<const xpp::Value>) {
        xpp::dbRefresh();
        return xpp::Value();
    });
    browse->firstPosBlock = xpp::makeBlock([](std::span<const xpp::Value>) { return xpp::Value(0.0); });
    browse->lastPosBlock = xpp::makeBlock([](std::span<const xpp::Value>) { return xpp::Value(100.0); });
    xpp::on(browse, &xpp::XbpBrowse::stableBlock,
            [](xpp::XbpBrowse& b) { RefreshBrowses(b.self<xpp::XbpBrowse>()); });
    browse->softTrack = false;
    browse->keepTabs = true;  // Tab moves from cell to cell, also while no cell is edited
    browse->create();

    const xpp::PresParams recPP{{xpp::PP_COL_DA_FGCLR, kClr0},
                                {xpp::PP_COL_DA_BGCLR, kClrDarkBlue},
                                {113, 146},
                                {114, 18},
                                {115, 402},
                                {xpp::PP_COL_HA_FGCLR, kClr0},
                                {xpp::PP_COL_HA_BGCLR, kClrDarkGrey},
                                {xpp::PP_COL_HA_CAPTION, std::string("RECORD #")},
                                {xpp::PP_COL_FA_FGCLR, kClr0},
                                {xpp::PP_COL_FA_BGCLR, kClrDarkGrey},
                                {xpp::PP_COL_FA_CAPTION, std::string("RECORD #")}};
    auto recCol =
        std::make_shared<xpp::XbpColumn>(browse, xpp::XbpPartRef{}, xpp::Point{}, xpp::Size{}, recPP);
    const xpp::Value eofText(std::string("<EOF>"));
    recCol->dataLink = AreaBlock(win, eofText, [eofText](std::span<const xpp::Value>) {
        return xpp::eof() ? eofText : xpp::Value(Ntrim(xpp::Value(double(xpp::recNo()))));
    });
    const xpp::Value plain = xpp::Value::array({xpp::Value(kClr0), xpp::Value(kClrDarkBlue)});
    const xpp::Value pink = xpp::Value::array({xpp::Value(kClr0), xpp::Value(kClrPink)});
    recCol->colorBlock = AreaBlock(win, plain, [plain, pink](std::span<const xpp::Value>) {
        auto s = editorState();
        return (s && s->lShowDeleted && xpp::deleted()) ? pink : plain;
    });
    browse->addColumn(recCol);
    recCol->disable();

    for (int x = 1; x <= xpp::fCount(); ++x) AddFieldColumn(x, browse);

    xpp::on(browse, &xpp::XbpWindow::keyboard, [](xpp::XbpBrowse& b, const xpp::Value& mp1) {
        if (!mp1.isNumber()) return;
        const auto browse = b.self<xpp::XbpBrowse>();
        BrowseKeys(int(mp1.num()), browse, browse);
    });
    KeepBrowseKeys(*browse);
    browse->cargo = xpp::Value::array();
    browse->show();
    oDlg->show();
    oDlg->Resize();  // the client area has its final size once the window is shown
    browse->setLeftFrozen(1);
    browse->right();
    browse->forceStable();
}

void RefreshBrowses(const std::shared_ptr<xpp::XbpBrowse>& oBrowse) {
    auto win = WindowOf(*oBrowse);
    if (!win || win->refreshing || !win->relations.isArray() || win->relations.arr()->empty()) return;
    auto area = win->setParent();
    if (!area) return;
    win->refreshing = true;
    try {
        const auto relations = *win->relations.arr();  // a refresh may change the list
        for (const auto& rel : relations) {
            if (!rel.isArray() || rel.arr()->empty() || !(*rel.arr())[0].isString()) continue;
            const std::string& child = (*rel.arr())[0].str();
            for (const auto& c : area->childList()) {
                auto other = std::dynamic_pointer_cast<XbpBrowseDialog>(c);
                if (!other || other->refreshing || xpp::alias(other->area) != child) continue;
                for (const auto& o : other->drawingArea()->childList())
                    if (auto b = std::dynamic_pointer_cast<xpp::XbpBrowse>(o)) {
                        b->refreshAll();
                        b->forceStable();
                    }
            }
        }
    } catch (...) {
        win->refreshing = false;
        throw;
    }
    win->refreshing = false;
}

}  // namespace zy
