// Freezing field columns of the focused browse from the left, one at a time, and unfreezing them from the
// right. Frozen field columns read red on dark grey; column 1, the record number, stays frozen as built.
#include "app/tableeditor/browse/cell_look.h"
#include "app/tableeditor/browse/editor_commands.h"
#include "app/tableeditor/core/focus_browse.h"
#include "platform/gui/xbp_column.h"

namespace zy {

namespace {

constexpr int kClrRed = 2;
constexpr int kClrDarkGrey = 8;

// The colour block of field column `col` frozen or not; what its cells show in place of their values
// (CellLook) stays.
xpp::Value colourBlock(const xpp::XbpColumn& col, bool frozen) {
    const xpp::Value colours = frozen ? xpp::Value::array({xpp::Value(kClrRed), xpp::Value(kClrDarkGrey)})
                                      : xpp::Value::array({xpp::Value(), xpp::Value()});
    return ColoursKeepingTexts(col.colorBlock, colours);
}

}  // namespace

void FreezeCol() {
    auto b = FocusBrowse();
    if (!b) return;
    const int frozen = b->leftFrozen();
    if (frozen >= b->colCount()) return;
    b->setLeftFrozen(frozen + 1);
    for (int n = 2; n <= frozen + 1; ++n)
        if (auto col = b->getColumn(n)) col->colorBlock = colourBlock(*col, true);
    b->refreshAll().forceStable();
}

void DefrostCol() {
    auto b = FocusBrowse();
    if (!b) return;
    const int frozen = b->leftFrozen();
    if (frozen <= 1) return;
    if (auto col = b->getColumn(frozen)) col->colorBlock = colourBlock(*col, false);
    b->setLeftFrozen(frozen - 1);
    b->refreshAll().forceStable();
}

}  // namespace zy
