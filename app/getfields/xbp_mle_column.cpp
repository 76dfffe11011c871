#include "app/getfields/xbp_mle_column.h"

#include <algorithm>

#include "app/common/area_scope.h"
#include "app/common/damaged_file.h"
#include "app/common/field_link.h"
#include "app/common/message_boxes.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/desktop.h"
#include "platform/sys/error.h"
#include "platform/value/text.h"

namespace zy {

namespace {
constexpr int kIcon = 100;
constexpr int kLineWidth = 40;

// Runs `fn` in the area that the field link `link` names (the current one when it names none).
template <class Fn>
auto InLinkArea(const xpp::Value& link, Fn fn) {
    const FieldLink* f = FieldLinkOf(link);
    if (!f || f->alias().empty() || xpp::select(f->alias()) == 0) return fn();
    const AreaScope area(f->alias());
    return fn();
}

// The record the data link `link` reads now.
std::uint32_t RecordOf(const xpp::Value& link) {
    return InLinkArea(link, [] { return xpp::recNo(); });
}

// The table file the data link `link` reads, as it was opened.
std::string TableOf(const xpp::Value& link) {
    return InLinkArea(link, [] { return xpp::dbInfo(1).strOrEmpty(); });
}
}  // namespace

void XbpMleColumn::create() {
    bufferLength = kLineWidth;
    _dataLink = dataLink;
    dataLink = xpp::makeBlock([this](std::span<const xpp::Value>) { return xpp::Value(firstMemoLine()); });
    XbpGetColumn::create();
}

std::string XbpMleColumn::firstMemoLine() const {
    xpp::Value memo;
    if (const auto damage = readMemo(memo)) {
        // Told once per record: the cell is drawn again at every repaint.
        if (toldRecords_.insert(RecordOf(_dataLink)).second) tellDamage(**damage, false);
        return kDamagedMemo;
    }
    return xpp::memoLine(memo.strOrEmpty(), bufferLength.value_or(kLineWidth), 1);
}

std::optional<xpp::ErrorRef> XbpMleColumn::readMemo(xpp::Value& memo) const {
    return DamageMet([&] { memo = _dataLink.isBlock() ? _dataLink() : xpp::Value(); });
}

void XbpMleColumn::tellDamage(const xpp::Error& e, bool refused) const {
    const FieldLink* link = FieldLinkOf(_dataLink);
    Errm(DamagedMemoText(e, TableOf(_dataLink), RecordOf(_dataLink), link ? link->field() : headingText(),
                         refused ? MemoMet::Refused : MemoMet::Shown));
}

bool XbpMleColumn::editRefused() {
    xpp::Value memo;
    const auto damage = readMemo(memo);
    if (!damage) return false;
    toldRecords_.insert(RecordOf(_dataLink));
    tellDamage(**damage, true);
    return true;
}

void XbpMleColumn::createXbp() {
    std::shared_ptr<xpp::XbpDialog> owner;
    for (auto p = setParent(); p && p != xpp::appDesktop(); p = p->setParent())
        if ((owner = std::dynamic_pointer_cast<xpp::XbpDialog>(p))) break;
    xpp::XbpPartRef parent = owner ? owner->setParent() : nullptr;
    auto dlg = std::make_shared<MemoEditDialog>(parent, owner, xpp::Point{}, xpp::Size{400, 400},
                                                xpp::PresParams{}, false);
    dlg->icon = kIcon;
    dlg->controller = self<XbpGetColumn>();
    dlg->dataLink(_dataLink);
    dlg->title = headingText();
    dlg->create();
    // Tab in the text area leads to the browse, which hands the keys typed after it to the cell it opens.
    if (dlg->MLE) dlg->MLE->tabLeadsTo(browser());
    MemoDlg = std::move(dlg);
}

void XbpMleColumn::releaseEditor() {
    if (!MemoDlg) return;
    MemoDlg->controller.reset();
    if (MemoDlg->status() == xpp::XBP_STAT_CREATE) MemoDlg->destroy();
    MemoDlg.reset();
}

void XbpMleColumn::focusEditor() {
    if (MemoDlg->MLE) xpp::setAppFocus(MemoDlg->MLE);
}

void XbpMleColumn::setPosAndSize(int nRowPos) {
    const xpp::Value r = dataArea()->cellRect(nRowPos);
    auto b = browser();
    if (!r.isArray() || r.arr()->size() < 4 || !b) return;
    int x = int((*r.arr())[0].num()), y = int((*r.arr())[3].num());
    const xpp::Size size = MemoDlg->currentSize();
    auto owner = std::dynamic_pointer_cast<xpp::XbpWindow>(MemoDlg->setOwner());
    // The anchor in the coordinates of the owner's parent: the positions of the cell area, the column, the
    // browse and every window between it and the owner, then the owner's own.
    for (xpp::XbpPartRef p = dataArea(); p && p != owner; p = p->setParent())
        if (auto w = std::dynamic_pointer_cast<xpp::XbpWindow>(p))
            x += w->currentPos().x, y += w->currentPos().y;
    if (owner) x += owner->currentPos().x, y += owner->currentPos().y;
    auto ownerParent = owner ? std::dynamic_pointer_cast<xpp::XbpWindow>(owner->setParent()) : nullptr;
    const int parentWidth =
        ownerParent ? ownerParent->currentSize().width : xpp::appDesktop()->currentSize().width;
    x = std::max(0, std::min(x, parentWidth - size.width));
    y = std::max(0, y - size.height);
    MemoDlg->setPos({x, y});
}

void XbpMleColumn::storeChanged(int nRowPos) {
    if (!MemoDlg || !MemoDlg->changed()) return;
    MemoDlg->storeText();
    XbpColumn::refreshRows(nRowPos, nRowPos);
    if (auto b = browser()) b->recordStored();
}

void XbpMleColumn::hiliteRow(int nRowPos, bool lHilite, bool lFrame, bool lRepaint) {
    try {
        if (auto b = browser(); nRowPos <= 0 && b) nRowPos = b->rowPos();
        if (!active() && lHilite) {
            endEditorLeftOpen();
        } else if (active() && lHilite) {
            read(nRowPos);
        } else if (active() && MemoDlg) {
            storeChanged(nRowPos);
            leftCell();  // the window stays open, but the browse takes its own keys again
        }
        XbpColumn::hiliteRow(nRowPos, lHilite, lFrame, lRepaint);
    } catch (const xpp::BreakException&) {
        // The user cancelled a run-time error in the error handler: the highlighting ends here.
    }
}

}  // namespace zy
