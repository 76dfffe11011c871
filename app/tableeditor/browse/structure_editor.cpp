// The structure editor's rows: where they come from, how they turn into a structure array, the cursor's
// moves, Insert, Delete and the key handler.
#include "app/tableeditor/browse/structure_editor.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "app/common/message_boxes.h"
#include "app/getfields/xbp_get_column.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/value/text.h"

namespace zy {

namespace {

constexpr std::size_t kNameChars = 10;
constexpr std::size_t kMostRows = 255;
const std::string kNew = "<NEW>";

std::string padded(const std::string& name) {
    return name.size() >= kNameChars ? name : name + std::string(kNameChars - name.size(), ' ');
}

int whole(const xpp::Value& v) {
    if (!v.isNumber() || !std::isfinite(v.num())) return 0;
    return int(std::clamp(v.num(), -1e9, 1e9));
}

StructureRow newRow(const std::string& name) {
    return {name, " ", 0, 0};
}

// Element `element` (1 name, 2 type, 3 length, 4 decimals) of `row` as the browse's column shows it.
xpp::Value cellOf(const StructureRow& row, int element) {
    switch (element) {
        case 1:
            return xpp::Value(row.name);
        case 2:
            return xpp::Value(row.type);
        case 3:
            return xpp::Value(row.len);
        default:
            return xpp::Value(row.dec);
    }
}

// Stores what the column's editor hands back into element `element` of `row` (a text for the name and the
// type, a number for the length and the decimals; anything else leaves the cell as it was).
void storeCell(StructureRow& row, int element, const xpp::Value& v) {
    if (element <= 2 && v.isString())
        (element == 1 ? row.name : row.type) = v.str();
    else if (element >= 3 && v.isNumber())
        (element == 3 ? row.len : row.dec) = whole(v);
}

// A block that runs `fn` with the dialog and the block's arguments; NIL once the dialog is gone.
template <class Fn>
xpp::Value blockOver(const std::weak_ptr<StructureEditor>& dialog, Fn fn) {
    return xpp::makeBlock([dialog, fn](std::span<const xpp::Value> args) -> xpp::Value {
        const auto d = dialog.lock();
        return d ? fn(*d, args) : xpp::Value();
    });
}

}  // namespace

std::vector<StructureRow> RowsOf(const xpp::Value& structure) {
    std::vector<StructureRow> rows;
    if (!structure.isArray()) return rows;
    for (const auto& row : *structure.arr()) {
        if (!row.isArray()) continue;
        const auto& r = *row.arr();
        const auto cell = [&r](std::size_t i) { return i < r.size() ? r[i] : xpp::Value(); };
        rows.push_back({cell(0).strOrEmpty(), cell(1).strOrEmpty(), whole(cell(2)), whole(cell(3))});
    }
    return rows;
}

xpp::Value StructureArray(const std::vector<StructureRow>& rows) {
    xpp::Array out;
    for (const auto& r : rows)
        out.push_back(xpp::Value::array(
            {xpp::Value(r.name), xpp::Value(r.type), xpp::Value(r.len), xpp::Value(r.dec)}));
    return xpp::Value::array(std::move(out));
}

int SkipRows(int nWantSkip, int& current, int count) {
    const int target = current + nWantSkip;
    int move = nWantSkip;
    if (target < 1)
        move = 1 - current;
    else if (target > count)
        move = count - current;
    current += move;
    return move;
}

StructureEditor::StructureEditor(bool lNew) : StructureEditor_Layout(lNew) {
    rows = lNew ? std::vector<StructureRow>{newRow(kNew)} : RowsOf(xpp::dbStruct());
    for (auto& row : rows) row.name = padded(row.name);
    if (xpp::used()) original = RowsOf(xpp::dbStruct());
}

void StructureEditor::linkBrowse() {
    const std::weak_ptr<StructureEditor> dialog = self<StructureEditor>();
    using Args = std::span<const xpp::Value>;
    auto& b = *StruBrowse;
    b.skipBlock = blockOver(dialog, [](StructureEditor& d, Args args) {
        const int want = args.empty() || !args[0].isNumber() ? 1 : int(args[0].num());
        return xpp::Value(SkipRows(want, d.current, int(d.rows.size())));
    });
    b.goTopBlock = blockOver(dialog, [](StructureEditor& d, Args) {
        d.current = 1;
        return xpp::Value();
    });
    b.goBottomBlock = blockOver(dialog, [](StructureEditor& d, Args) {
        d.current = int(d.rows.size());
        return xpp::Value();
    });
    const auto current = [](StructureEditor& d, Args) { return xpp::Value(d.current); };
    b.posBlock = blockOver(dialog, current);
    b.phyPosBlock = blockOver(dialog, current);
    b.lastPosBlock =
        blockOver(dialog, [](StructureEditor& d, Args) { return xpp::Value(int(d.rows.size())); });
    b.firstPosBlock = xpp::makeBlock([](Args) { return xpp::Value(1); });
    b.goPosBlock = blockOver(dialog, [](StructureEditor& d, Args args) {
        if (!args.empty() && args[0].isNumber())
            d.current = std::clamp(int(args[0].num()), 1, std::max(1, int(d.rows.size())));
        return xpp::Value();
    });
    // Each column reads and writes its element of the cursor's row.
    for (int element = 1; element <= b.colCount(); ++element)
        b.getColumn(element)->dataLink = blockOver(dialog, [element](StructureEditor& d, Args args) {
            if (d.current < 1 || d.current > int(d.rows.size())) return xpp::Value();
            StructureRow& row = d.rows[std::size_t(d.current - 1)];
            if (!args.empty() && !args[0].isNil()) storeCell(row, element, args[0]);
            return cellOf(row, element);
        });
}

void StructureEditor::redraw() {
    if (StruBrowse) StruBrowse->refreshAll().forceStable();
}

void StructureEditor::AddStruItem() {
    const bool loneUnnamed = rows.size() == 1 && rows[0].name == kNew;
    if (loneUnnamed || rows.size() >= kMostRows) return;
    const int c = std::clamp(current, 1, int(rows.size()) + 1);
    rows.insert(rows.begin() + (c - 1), newRow(kNew));
    redraw();
}

void StructureEditor::DelStruItem() {
    const int c = current;
    if (c < 1 || c > int(rows.size())) return;
    const std::string trimmed = xpp::rtrim(rows[std::size_t(c - 1)].name);
    for (int n = 1; n <= xpp::ordCount(); ++n)
        if (!trimmed.empty() && xpp::ordKey(n).find(trimmed) != std::string::npos) {
            Errm("Cannot delete field, used in index key");
            return;
        }
    if (rows.size() < 2) return;
    rows.erase(rows.begin() + (c - 1));
    // The cursor stays on its row number, or on the new last row when the last one went: the data links
    // read the current row as soon as the browse redraws.
    if (c > int(rows.size())) current = int(rows.size());
    redraw();
}

void StruBrowseKeys(int nKey, const std::shared_ptr<xpp::XbpBrowse>& obj) {
    if (!obj) return;
    if (auto col = std::dynamic_pointer_cast<XbpGetColumn>(obj->getColumn(obj->colPos())))
        col->keyboard(nKey);
}

}  // namespace zy
