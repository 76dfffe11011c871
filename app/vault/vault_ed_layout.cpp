#include "app/vault/vault_ed_layout.h"

#include "app/forms/controls.h"
#include "app/vault/vault_link.h"

namespace zy {

using namespace xpp;
using namespace kit;

void VaultEd_Layout::createLayout() {
    const XbpPartRef area = drawingArea();
    editControls.clear();
    Static1 = Label(area, {40, 320}, {56, 24}, "Codename:");
    Static2 = Label(area, {40, 288}, {56, 24}, "Comment:");
    Static3 = Label(area, {232, 320}, {56, 24}, "Codetype:");
    Codename = Entry<XbpSle>(area, {104, 320}, {104, 24}, Length(20), Clip,
                             Link(MakeVaultLink(VAULT, "CODENAME", true)));
    Codetype = Entry<XbpSle>(area, {296, 320}, {48, 24}, Length(10), Clip,
                             Link(MakeVaultLink(VAULT, "CODETYPE", true)));
    Comment = Entry<XbpSle>(area, {104, 288}, {264, 24}, Length(100), Clip,
                            Link(MakeVaultLink(VAULT, "COMMENT", true)));
    Code = Entry<XbpMle>(area, {8, 56}, {408, 224}, Clip, Link(MakeVaultLink(VAULT, "CODE", false)));
    editControls = {Codename, Codetype, Comment, Code};
    DelButton = Button(area, {24, 16}, {104, 32}, "Delete", Clip);
    SaveButton = Button(area, {288, 16}, {104, 32}, "Save", Clip);
}

}  // namespace zy
