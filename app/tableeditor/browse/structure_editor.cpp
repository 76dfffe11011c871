// The structure editor's rows, navigation, Insert, Delete and key handler.
#include "app/tableeditor/browse/structure_editor.h"

#include <algorithm>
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

xpp::Array& rowsOf(const xpp::Value& aArray) {
    return *(*aArray.arr())[0].arr();
}

int currentOf(const xpp::Value& aArray) {
    return int((*aArray.arr())[1].num());
}

void setCurrent(const xpp::Value& aArray, int n) {
    (*aArray.arr())[1] = xpp::Value(n);
}

xpp::Value newRow(const std::string& name) {
    return xpp::Value::array({xpp::Value(name), xpp::Value(" "), xpp::Value(0), xpp::Value(0)});
}

void redraw() {
    StruSkipBlock();
    if (auto& b = structureEditor().oStruBrowse) b->refreshAll().forceStable();
}

}  // namespace

StructureEditorState& structureEditor() {
    thread_local StructureEditorState state;  // one set per editor thread, as long as the thread lives
    return state;
}

xpp::Value StruArray(bool lNew) {
    xpp::Value rows = lNew ? xpp::Value::array({newRow(kNew)}) : xpp::dbStruct();
    if (!rows.isArray()) rows = xpp::Value::array();
    for (auto& row : *rows.arr()) {
        auto& name = (*row.arr())[0];
        name = xpp::Value(padded(name.strOrEmpty()));
    }
    return xpp::Value::array({rows, xpp::Value(1)});
}

int SkipArray(int nWantSkip, const xpp::Value& aArray) {
    const int rows = int(rowsOf(aArray).size());
    const int current = currentOf(aArray);
    const int target = current + nWantSkip;
    int move = nWantSkip;
    if (target < 1)
        move = 1 - current;
    else if (target > rows)
        move = rows - current;
    setCurrent(aArray, current + move);
    return move;
}

xpp::Value ArrayBlock(const xpp::Value& aArray, int nSubScript) {
    return xpp::makeBlock([aArray, nSubScript](std::span<const xpp::Value> args) -> xpp::Value {
        auto& rows = rowsOf(aArray);
        const int current = currentOf(aArray);
        if (current < 1 || current > int(rows.size())) return {};
        auto& cell = (*rows[std::size_t(current - 1)].arr())[std::size_t(nSubScript - 1)];
        if (!args.empty() && !args[0].isNil()) cell = args[0];
        return cell;
    });
}

void StruSkipBlock() {
    auto& s = structureEditor();
    if (!s.oStruBrowse) return;
    const xpp::Value a = s.aStructure;
    auto& b = *s.oStruBrowse;
    b.cargo = a;
    b.skipBlock = xpp::makeBlock([a](std::span<const xpp::Value> args) {
        return xpp::Value(SkipArray(args.empty() || !args[0].isNumber() ? 1 : int(args[0].num()), a));
    });
    b.goTopBlock = xpp::makeBlock([a](std::span<const xpp::Value>) {
        setCurrent(a, 1);
        return xpp::Value();
    });
    b.goBottomBlock = xpp::makeBlock([a](std::span<const xpp::Value>) {
        setCurrent(a, int(rowsOf(a).size()));
        return xpp::Value();
    });
    const auto current = [a](std::span<const xpp::Value>) { return xpp::Value(currentOf(a)); };
    b.posBlock = xpp::makeBlock(current);
    b.phyPosBlock = xpp::makeBlock(current);
    b.lastPosBlock =
        xpp::makeBlock([a](std::span<const xpp::Value>) { return xpp::Value(int(rowsOf(a).size())); });
    b.firstPosBlock = xpp::makeBlock([](std::span<const xpp::Value>) { return xpp::Value(1); });
    b.goPosBlock = xpp::makeBlock([a](std::span<const xpp::Value> args) {
        if (!args.empty() && args[0].isNumber())
            setCurrent(a, std::clamp(int(args[0].num()), 1, std::max(1, int(rowsOf(a).size()))));
        return xpp::Value();
    });
}

void AddStruItem() {
    const xpp::Value a = structureEditor().aStructure;
    if (!a.isArray()) return;
    auto& rows = rowsOf(a);
    const bool loneUnnamed =
        rows.size() == 1 && (*rows[0].arr())[0].isString() && (*rows[0].arr())[0].str() == kNew;
    if (loneUnnamed || rows.size() >= kMostRows) return;
    const int c = std::clamp(currentOf(a), 1, int(rows.size()) + 1);
    rows.insert(rows.begin() + (c - 1), newRow(kNew));
    redraw();
}

void DelStruItem() {
    const xpp::Value a = structureEditor().aStructure;
    if (!a.isArray()) return;
    auto& rows = rowsOf(a);
    const int c = currentOf(a);
    if (c < 1 || c > int(rows.size())) return;
    const xpp::Value& name = (*rows[std::size_t(c - 1)].arr())[0];
    const std::string trimmed = xpp::rtrim(name.strOrEmpty());
    for (int n = 1; n <= xpp::ordCount(); ++n)
        if (!trimmed.empty() && xpp::ordKey(n).find(trimmed) != std::string::npos) {
            Errm("Cannot delete field, used in index key");
            return;
        }
    if (rows.size() < 2) return;
    rows.erase(rows.begin() + (c - 1));
    // The cursor stays on its row number, or on the new last row when the last one went: the data links
    // read the current row as soon as the browse redraws.
    if (c > int(rows.size())) setCurrent(a, int(rows.size()));
    redraw();
}

void StruBrowseKeys(int nKey, const std::shared_ptr<xpp::XbpBrowse>& obj) {
    if (!obj) return;
    if (auto col = std::dynamic_pointer_cast<XbpGetColumn>(obj->getColumn(obj->colPos())))
        col->keyboard(nKey);
}

}  // namespace zy
