/*
 * Builds the editor's controls at fixed pixel positions and ties the four edits to table fields
 * through MakeVaultLink, so their reads and writes go through VaultLink::eval. Positions count
 * from the bottom: the buttons sit at y 16, the top row at 320.
 */
#include "app/vault/vault_ed_layout.h"

#include "app/forms/controls.h"
#include "app/vault/vault_link.h"

namespace zy {

using namespace xpp;
using namespace kit;

void VaultEd_Layout::createLayout() {
    const XbpPartRef area = drawingArea();
    Static1 = Label(area, {40, 320}, {56, 24}, "Codename:");
    Static2 = Label(area, {40, 288}, {56, 24}, "Comment:");
    Static3 = Label(area, {232, 320}, {56, 24}, "Codetype:");
    Codename = addField<XbpSle>({104, 320}, {104, 24}, MakeVaultLink(VAULT, "CODENAME", true), EntryColours(),
                                Length(20), Clip);
    Codetype = addField<XbpSle>({296, 320}, {48, 24}, MakeVaultLink(VAULT, "CODETYPE", true), EntryColours(),
                                Length(10), Clip);
    Comment = addField<XbpSle>({104, 288}, {264, 24}, MakeVaultLink(VAULT, "COMMENT", true), EntryColours(),
                               Length(100), Clip);
    // Untrimmed, so trailing blanks in the code stay as stored. It spans y 56 to 280, 8 pixels
    // short of Comment at 288.
    Code = addField<XbpMle>({8, 56}, {408, 224}, MakeVaultLink(VAULT, "CODE", false), EntryColours(), Clip);
    DelButton = Button(area, {24, 16}, {104, 32}, "Delete", Clip);
    SaveButton = Button(area, {288, 16}, {104, 32}, "Save", Clip);
}

}  // namespace zy
