#include "app/tableeditor/browse/edit_browse.h"

#include <algorithm>
#include <limits>
#include <string>

#include "app/common/area_scope.h"
#include "app/common/damaged_file.h"
#include "app/common/field_form.h"
#include "app/common/field_link.h"
#include "app/common/filter_guard.h"
#include "app/common/string_length.h"
#include "app/common/table_text.h"
#include "app/common/utilities.h"
#include "app/getfields/xbp_get_column.h"
#include "app/getfields/xbp_mle_column.h"
#include "app/getfields/xbp_spinbutton_column.h"
#include "app/tableeditor/browse/browse_keys.h"
#include "app/tableeditor/browse/cell_look.h"
#include "app/tableeditor/browse/table_browse.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/search_progress.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/vfp_values.h"
#include "platform/gui/pres_params.h"
#include "platform/gui/typed_callback.h"
#include "platform/sys/release_at_end.h"
#include "platform/value/code_page.h"
#include "platform/value/date.h"

namespace zy {

namespace {

constexpr int kClr0 = 0, kClrBlue = 1, kClrPink = 3, kClrDarkGrey = 8, kClrDarkBlue = 9;
constexpr std::size_t kMemoWidthChars = 40;  // a memo cell shows its first 40 characters
// What the cell of a field holding NULL shows, as the xBase runtimes show it.
constexpr const char* kNullText = ".NULL.";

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
    AreaScope in(nArea);
    return fn();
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

// Whether field `name` of the current area's table may hold NULL (a Visual FoxPro field flagged so).
bool MayHoldNull(const std::string& name) {
    const auto nullable = xpp::dbTableForm().nullable;
    return std::find(nullable.begin(), nullable.end(), name) != nullable.end();
}

// What the cell of field `pos` of the current area shows in place of its value's text, nullopt for none: a
// NULL as ".NULL." (its editor still loads the bytes stored, and only a value typed is written), a text with
// letters the program's text lacks with each such letter named (UnshownLettersText), so that the user sees
// that they are letters it cannot show and no "?" stands for them (nor is ever written back: a write over
// them is refused).
std::optional<std::string> CellText(int pos, bool nullable, bool text) {
    if (nullable && xpp::fieldIsNull(pos)) return kNullText;
    if (text) return UnshownLettersText(xpp::fieldGet(pos));
    return std::nullopt;
}

// The column's colour block for field `pos` of the table `alias`: its own colours, and CellText.
xpp::Value CellLookBlock(const std::string& alias, int pos, bool nullable, bool text) {
    auto look = std::make_shared<CellLook>(xpp::Value::array({xpp::Value(), xpp::Value()}),
                                           [alias, pos, nullable, text]() -> std::optional<std::string> {
                                               if (xpp::select(alias) == 0) return std::nullopt;
                                               AreaScope in(alias);
                                               return CellText(pos, nullable, text);
                                           });
    return xpp::Value(xpp::BlockRef(std::move(look)));
}

std::string Caption(const std::string& name, const std::string& type, int len, int dec) {
    return name + " [" + type + "," + std::to_string(len) + "," + std::to_string(dec) + "]";
}

// How a field column edits its field.
struct ColumnKind {
    enum Is { Memo, Spin, Picture, Text } is = Text;
    std::int64_t min = 0, max = 0;         // Spin: the limits
    std::string picture;                   // Picture: the edit picture
    int bufferLength = 0;                  // Text: characters the editor takes (0: the field's length)
    FieldForm form = FieldForm::AsStored;  // Text: the form the field is edited in
};

ColumnKind SpinKind(std::int64_t min, std::int64_t max) {
    ColumnKind k;
    k.is = ColumnKind::Spin;
    k.min = min;
    k.max = max;
    return k;
}

// Digits of the largest whole number an integer field of `len` bytes holds.
int IntegerDigits(int len) {
    static const int digits[] = {0, 3, 5, 7, 10, 12, 15, 17, 19};
    return len >= 1 && len <= 8 ? digits[len] : 19;
}

std::string NumberPicture(int whole, int dec) {
    std::string p(std::size_t(std::max(whole, 1)), '9');
    if (dec > 0) p += "." + std::string(std::size_t(dec), '9');
    return p;
}

// The column kind of a field that is no memo, by its type letter, length and decimals. Numbers are edited
// as numbers: N and F as the table above says, the binary integers (I, +) in a spin button over their whole
// range or with a picture of their decimals, currency (Y) with its four decimals, a double (B) as the text of
// all its digits (its decimals only say how other programs show it). A date-time is edited as text.
ColumnKind KindOfField(const std::string& type, int len, int dec) {
    const char t = type.empty() ? 'C' : type[0];
    ColumnKind k;
    if ((t == 'N' || t == 'F') && len > 0) {
        if (dec == 0) return SpinKind(0, SpinLimit(len));
        k.is = ColumnKind::Picture;
        k.picture = NumberPicture(len, dec);
    } else if ((t == 'I' || t == '+') && len >= 1 && len <= 8) {
        if (dec == 0) {
            const std::int64_t top =
                len >= 8 ? std::numeric_limits<std::int64_t>::max() : (std::int64_t(1) << (8 * len - 1)) - 1;
            return SpinKind(-top - 1, top);
        }
        k.is = ColumnKind::Picture;
        k.picture = NumberPicture(IntegerDigits(len) - dec, dec);
    } else if (t == 'Y' && len == 8) {
        k.is = ColumnKind::Picture;
        k.picture = NumberPicture(15, 4);
    } else if (t == 'B' && len == 8) {
        k.form = FieldForm::NumberText;
        k.bufferLength = 24;
    } else if ((t == 'T' || t == '@') && len >= 8) {
        k.form = FieldForm::DateTimeText;
        k.bufferLength = int(xpp::dateTimeText(xpp::DateTime{}).size());
    } else if (t == 'V') {
        k.form = FieldForm::TrimmedText;
    }
    return k;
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
    ColumnKind kind;
    if (memo)
        kind.is = ColumnKind::Memo;
    else
        kind = KindOfField(type, len, dec);
    if (kind.is == ColumnKind::Text && kind.form == FieldForm::AsStored) {
        auto s = editorState();
        if (s && s->cUpperCase.find(name) != std::string::npos) kind.picture = "@!";
    }
    // The width: the larger of the name and the value of the current record as the column shows it.
    const std::size_t room = std::size_t(kind.bufferLength ? kind.bufferLength : std::max(len, 0));
    std::string shown =
        damaged ? std::string(kDamagedMemo) : XtoC(ShownInForm(kind.form, value, room)).strOrEmpty();
    if (memo && shown.size() > kMemoWidthChars) shown.resize(kMemoWidthChars);  // a memo may be megabytes
    const bool nullable = MayHoldNull(name);
    // The text fields of a table whose code page holds letters the program's text lacks.
    const bool text = !memo && (type == "C" || type == "V") && xpp::dbCodePage() != xpp::kCodePageProgram;
    if (!damaged && !xpp::eof())
        if (const auto instead = CellText(x, nullable, text); instead && instead->size() > shown.size())
            shown = *instead;
    if (nullable && shown.size() < std::string_view(kNullText).size()) shown = kNullText;
    const long width = std::max(StringLength(name).value_or(0), StringLength(shown).value_or(0));
    xpp::PresParams pp = FieldColumnPresParams(caption);
    pp.push_back({xpp::PP_COL_DA_COLWIDTH, int(width)});
    std::shared_ptr<XbpGetColumn> col;
    if (kind.is == ColumnKind::Memo) {
        col = std::make_shared<XbpMleColumn>(oBrowse, xpp::XbpPartRef{}, xpp::Point{}, xpp::Size{}, pp);
        col->bufferLength = 50;
    } else if (kind.is == ColumnKind::Spin) {
        auto spin =
            std::make_shared<XbpSpinbuttonColumn>(oBrowse, xpp::XbpPartRef{}, xpp::Point{}, xpp::Size{}, pp);
        spin->setNumLimits(kind.min, kind.max);
        col = spin;
    } else {
        col = std::make_shared<XbpGetColumn>(oBrowse, xpp::XbpPartRef{}, xpp::Point{}, xpp::Size{}, pp);
        col->picture = kind.picture;
        if (kind.is == ColumnKind::Text) col->bufferLength = kind.bufferLength ? kind.bufferLength : len;
    }
    const std::string alias = xpp::alias();
    auto link = std::make_shared<TableFieldLink>(alias + "->" + name, alias, name);
    link->setForm(kind.form, room);
    col->dataLink = xpp::Value(xpp::BlockRef(std::move(link)));
    col->cargo = xpp::Value(name);
    if (nullable || text) col->colorBlock = CellLookBlock(alias, x, nullable, text);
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
    // The moves search through the browse (TableBrowse::search): a stopped one moves nothing, and the
    // user's move it was part of ends on the page of before.
    const std::weak_ptr<TableBrowse> moving = browse;
    const auto search = [moving](const std::function<void()>& move) {
        if (const auto b = moving.lock()) return b->search(move);
        return SearchRun(move);
    };
    browse->skipBlock = AreaBlock(win, xpp::Value(0.0), [search](std::span<const xpp::Value> a) {
        const long n = a.empty() || !a[0].isNumber() ? 1 : long(a[0].num());
        return FilterGuarded(xpp::Value(0.0), [n, &search] {
            long moved = 0;
            search([&moved, n] { moved = xpp::dbSkipper(n); });
            return xpp::Value(double(moved));
        });
    });
    browse->goTopBlock = AreaBlock(win, {}, [search](std::span<const xpp::Value>) {
        MoveUnderFilter([&search] { search([] { xpp::dbGoTop(); }); });
        return xpp::Value();
    });
    browse->goBottomBlock = AreaBlock(win, {}, [search](std::span<const xpp::Value>) {
        MoveUnderFilter([&search] { search([] { xpp::dbGoBottom(); }); });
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
    browse->goPosBlock = AreaBlock(win, {}, [search](std::span<const xpp::Value> a) {
        if (!a.empty() && a[0].isNumber())
            MoveUnderFilter([&] { search([&] { xpp::dbGoPosition(a[0].num()); }); });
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
    const xpp::ReleaseAtEnd refreshed([&win] { win->refreshing = false; });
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
}

}  // namespace zy
