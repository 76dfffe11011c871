/*
 * Places the browser's buttons and the list's host at fixed pixel positions counted from the
 * bottom.
 */
#include "app/vault/vault_wnd_layout.h"

#include "app/forms/controls.h"

namespace zy {

using namespace xpp;
using namespace kit;

void Valult_wnd_Layout::createLayout() {
    const XbpPartRef area = drawingArea();
    VeiwButton = Button(area, {32, 16}, {104, 32}, "View", ButtonColours());
    AddButton = Button(area, {152, 16}, {104, 32}, "Add", ButtonColours());
    CloseButton = Button(area, {272, 16}, {104, 32}, "Close", ButtonColours());
    NameButton = Button(area, {336, 176}, {64, 32}, "Name", ButtonColours());
    typebutton = Button(area, {336, 136}, {64, 32}, "Type", ButtonColours());
    // Spans x 8 to 320 and y 64 to 264, leaving 16 pixels to the buttons at its right and below.
    VaultListBox = Box(area, {8, 64}, {312, 200});
}

}  // namespace zy
