#include "app/project/workspace/version_switch.h"

#include <vector>

#include "app/common/area_scope.h"
#include "app/project/catalogue/catalogue_damage.h"
#include "app/project/catalogue/held_row.h"
#include "app/project/catalogue/zap_rec.h"
#include "app/project/workspace/compiler_root.h"
#include "app/project/workspace/new_row_window.h"
#include "app/project/workspace/project_menus.h"
#include "app/project/workspace/tool_start.h"
#include "app/project/workspace/workspace.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/caption_text.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/typed_callback.h"
#include "platform/gui/xbp_clipboard.h"
#include "platform/sys/batch_runner.h"
#include "platform/sys/directory.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/file_io.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/whole_write.h"
#include "platform/value/text.h"

namespace zy {

namespace {

// The version folder as typed or stored: trimmed, one trailing separator dropped.
std::string VersionFolder(const std::string& text) {
    std::string dir = xpp::alltrim(text);
    if (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
    return dir;
}

// A batch line that renames `path` to `name`, both quoted: folders may hold blanks.
std::string RenLine(const std::string& path, const std::string& name) {
    return "ren \"" + path + "\" \"" + name + "\"\r\n";
}

std::string GobackText(const std::string& root, const std::string& verDir) {
    return RenLine(root, LastName(verDir));
}

// Whether the folder `dir` exists (letter-case-blind): a listing in it finds the folder, or fails for another
// reason than its absence (which the writes then tell).
bool FolderExists(const std::string& dir) {
    xpp::directory(xpp::diskPath(dir) + "/VERSION.IDE");
    return xpp::fError() != 3;
}

// Empties the clipboard unless it holds text alone (or nothing).
void ClearClipboardUnlessText() {
    xpp::XbpClipboard clip;
    if (!clip.open()) return;
    const xpp::Value formats = clip.queryFormats();
    const auto& held = *formats.arr();
    if (held.size() > 1 || (held.size() == 1 && int(held[0].num()) != xpp::XBPCLPBRD_TEXT)) clip.clear();
    clip.close();
}

// The trimmed VERNAME of the current VER row: the caption of its item.
std::string Caption() {
    return xpp::alltrim(xpp::fieldGet("VERNAME").str());
}

// Whether the current VER row is the live row captioned `caption`: another copy of the program may have
// deleted or renamed it since the item was made.
bool LiveRowNamed(const std::string& caption) {
    return !xpp::eof() && !xpp::deleted() && Caption() == caption;
}

// The record number of the row item `n` of `o` stands for: `recno`, the row the item was made from, when it
// is given; else the first visible row whose name is the item's caption. 0 when the row is gone or has
// another name now. The area stands on the row found.
std::uint32_t VersionRow(int n, const xpp::XbpMenuBase& o, std::uint32_t recno) {
    const std::string caption = ItemName(o, n);
    if (recno != 0) {
        if (recno > xpp::lastRec()) return 0;
        xpp::dbGoto(recno);
        return LiveRowNamed(caption) ? recno : 0;
    }
    for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip(1))
        if (LiveRowNamed(caption)) return xpp::recNo();
    return 0;
}

// Locks on rows of the area current when it is made, released in that area when it goes (or at release()).
class RowLocks {
  public:
    RowLocks() : area_(xpp::select()) {}
    ~RowLocks() { release(); }
    RowLocks(const RowLocks&) = delete;
    RowLocks& operator=(const RowLocks&) = delete;
    // One attempt; true when the row is held now.
    bool take(std::uint32_t recno) {
        if (!xpp::dbRLock(recno)) return false;
        held_.push_back(recno);
        return true;
    }
    void release() {
        if (held_.empty()) return;
        const AreaScope area(area_);
        for (std::uint32_t recno : held_) xpp::dbRUnlock(recno);
        held_.clear();
    }

  private:
    int area_;
    std::vector<std::uint32_t> held_;
};

bool IsDefault() {
    const xpp::Value v = xpp::fieldGet("ISDEFAULT");
    return v.isLogical() && v.log();
}

// Locks row `recno` and every other row marked ISDEFAULT into `locks`: the rows a switch writes. Empty when
// all are held; else the text that names the row another user holds, the locks let go.
std::string LockSwitchRows(RowLocks& locks, std::uint32_t recno, std::vector<std::uint32_t>& marked) {
    const auto refused = [&locks](std::uint32_t row) {
        xpp::dbGoto(row);
        const std::string text = HeldRowText("Version not Changed", row, "version " + Caption());
        locks.release();
        return text;
    };
    if (!locks.take(recno)) return refused(recno);
    for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip(1)) {
        const std::uint32_t row = xpp::recNo();
        if (row == recno || !IsDefault()) continue;
        if (!locks.take(row)) return refused(row);
        marked.push_back(row);
    }
    xpp::dbGoto(recno);
    return {};
}

// The switch took place: the rows of `marked` lose ISDEFAULT and every version item its check mark, then
// row `recno` (item `n`) gets them back with CurVersion and the title. The switch holds every one of these
// rows locked.
void MarkActive(IDEmain& self, int n, std::uint32_t recno, const std::vector<std::uint32_t>& marked,
                xpp::XbpMenuBase& o) {
    const int isDefault = xpp::fieldPos("ISDEFAULT");
    for (int pos = kFirstVersionItem; pos <= o.numItems(); ++pos) o.checkItem(pos, false);
    for (std::uint32_t row : marked) {
        xpp::dbGoto(row);
        xpp::fieldPut(isDefault, xpp::Value(false));
        xpp::dbCommit();
    }
    xpp::dbGoto(recno);
    xpp::fieldPut(isDefault, xpp::Value(true));
    WorkspaceOf(self).CurVersion = xpp::fieldGet("VERNAME").str();
    xpp::dbCommit();
    o.checkItem(n, true);
    self.setTitle(self.Program_Title + self.CurrProj + " Compiler:" + WorkspaceOf(self).CurVersion);
}

}  // namespace

IDEmain& OpenVersion(IDEmain& self, const xpp::XbpWindowRef& o, const std::shared_ptr<xpp::XbpMenu>& oMenu) {
    if (!WorkspaceOf(self).VersionOpener.IsOpen()) {
        if (!CatalogueWritable({"VER"})) return self;
        AreaScope ver("VER");
        if (!xpp::dbAppend()) {
            xpp::msgBox("Record is currently locked! Not updated.");
            return self;
        }
        xpp::dbCommit();
        xpp::dbRUnlock(xpp::recNo());
    }
    const std::weak_ptr<IDEmain> mainRef = MainOf(self.selfRef());
    const std::weak_ptr<xpp::XbpMenu> menuRef = oMenu;
    WorkspaceOf(self).VersionOpener.Open(
        o,
        {.make = [mainRef, menuRef](const xpp::XbpWindowRef& owner) -> std::shared_ptr<VeksDialog> {
             auto w = std::make_shared<Version_Wnd>(owner);
             w->title = "Add Version";
             w->Opened.byOpener = true;
             DropRowWhenDiscarded(*w, "VER", &ZapCurrVerRec);
             SaveWhenChecked(*w, mainRef, &CHKNewVersion);
             // The item is added only once the row is written: a refused save adds nothing.
             w->Opened.saved = [menuRef](Version_Wnd& v) {
                 if (auto menu = menuRef.lock())
                     menu->addItem(xpp::MenuItem(xpp::literalCaption(xpp::alltrim(v.Vername->editBuffer())),
                                                 VersionItemAction(v.CurrentRec)));
             };
             return w;
         },
         .focus =
             [](VeksDialog& dlg) {
                 xpp::setAppFocus(std::dynamic_pointer_cast<xpp::XbpWindow>(dlg.selfRef()));
             }});
    return self;
}

bool CHKNewVersion(IDEmain& self, Version_Wnd& o) {
    if (xpp::alltrim(o.Vername->editBuffer()).empty()) {
        xpp::msgBox("ERROR- Must have a Version Name");
        xpp::setAppFocus(o.Vername);
        return false;
    }
    if (xpp::alltrim(o.Verdir->editBuffer()).empty()) {
        xpp::msgBox("ERROR- Must have a Version Directory");
        xpp::setAppFocus(o.Verdir);
        return false;
    }
    const std::string dir = VersionFolder(o.Verdir->editBuffer());
    if (dir != xpp::alltrim(o.Verdir->editBuffer())) o.Verdir->setData(dir);
    const auto root = CompilerRoot(SettingsText("COMPILER"), dir);
    if (!root) {
        xpp::msgBox("ERROR- Compiler root not found");
        xpp::setAppFocus(o.Verdir);
        return false;
    }
    // A folder that cannot take the file is told; the row is saved all the same, since a switch to the
    // version writes a missing "GOBACK.BAT" again.
    WriteOrSay(dir + "/GOBACK.BAT", xpp::toDiskName(GobackText(*root, dir)));
    xpp::setAppFocus(std::dynamic_pointer_cast<xpp::XbpWindow>(self.selfRef()));
    return true;
}

IDEmain& VersionSel(IDEmain& self, int n, xpp::XbpMenuBase& o, std::uint32_t recno) {
    if (o.isItemChecked(n)) return self;
    if (!CatalogueWritable({"VER"})) return self;
    ClearClipboardUnlessText();
    const std::string compiler = SettingsText("COMPILER");
    AreaScope ver("VER");
    recno = VersionRow(n, o, recno);
    if (recno == 0) {
        xpp::msgBox(
            "Version not Changed, the list of versions was changed by another user; pick the "
            "version again.");
        FillVersionItems(self, o);
        return self;
    }
    const std::string verName = xpp::fieldGet("VERNAME").str();
    const std::string verDir = VersionFolder(xpp::fieldGet("VERDIR").str());
    const auto root = CompilerRoot(compiler, verDir);
    if (!root) {
        xpp::msgBox("ERROR- Compiler root not found");
        return self;
    }
    const bool active = xpp::file(xpp::diskPath(*root) + "/*.*");
    if (active && !xpp::file(xpp::diskPath(*root + "/GOBACK.BAT"))) {
        xpp::msgBox("ERROR- GOBACK.BAT not found in " + *root);
        return self;
    }
    // Every row the switch marks or unmarks is held before anything is switched: a row another user holds
    // leaves the switch undone, and the message names it.
    RowLocks locks;
    std::vector<std::uint32_t> marked;
    if (const std::string refused = LockSwitchRows(locks, recno, marked); !refused.empty()) {
        xpp::msgBox(refused);
        return self;
    }
    if (!FolderExists(verDir)) {
        xpp::msgBox("Version not Changed, the folder " + verDir + " does not exist");
        return self;
    }
    // A file that cannot be written leaves the switch undone: no batch file runs. The batch files name
    // folders as the file system spells them.
    for (const auto& [name, text] :
         {std::pair<std::string, std::string>{"GOBACK.BAT", xpp::toDiskName(GobackText(*root, verDir))},
          {"MAKEDEF.BAT", xpp::toDiskName(RenLine(verDir, LastName(*root)))},
          {"VERSION.IDE", verName + "\r\n"}}) {
        const std::string path = verDir + "/" + name;
        if (name == "GOBACK.BAT" && xpp::file(xpp::diskPath(path))) continue;
        if (!xpp::writeWhole(xpp::diskCreationPath(path), text)) {
            xpp::msgBox("Version not Changed, could not write " + path + ": " +
                        WriteFailure(path, xpp::fError()));
            return self;
        }
    }
    // A rename that fails stops its batch file; the marker test below decides either way.
    std::string refused;
    for (const std::string& batch :
         {active ? *root + "/GOBACK.BAT" : std::string(), verDir + "/MAKEDEF.BAT"}) {
        if (batch.empty()) continue;
        const xpp::BatchResult run =
            xpp::runBatch({.file = xpp::diskPath(batch), .wait = true, .workDir = {}});
        if (!run.ok && refused.empty()) refused = run.message;
    }
    const std::string marker = *root + "/VERSION.IDE";
    if (!xpp::file(xpp::diskPath(marker)) ||
        xpp::memoRead(xpp::diskPath(marker)).substr(0, verName.size()) != verName) {
        xpp::msgBox(refused.empty() ? std::string("Version not Changed, Path is locked")
                                    : "Version not Changed, " + refused);
        return self;
    }
    MarkActive(self, n, recno, marked, o);
    return self;
}

void FillVersionItems(IDEmain& self, xpp::XbpMenuBase& o) {
    const xpp::MenuBatch batch(std::dynamic_pointer_cast<xpp::XbpMenuBase>(o.selfRef()));
    while (o.numItems() >= kFirstVersionItem) o.delItem(o.numItems());
    AreaScope ver("VER");
    for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip(1)) {
        const std::string stored = xpp::fieldGet("VERNAME").str();
        const xpp::Value def = xpp::fieldGet("ISDEFAULT");
        const int n = o.addItem(
            xpp::MenuItem(xpp::literalCaption(xpp::alltrim(stored)), VersionItemAction(xpp::recNo())));
        if (def.isLogical() && def.log()) {
            o.checkItem(n, true);
            WorkspaceOf(self).CurVersion = stored;
        }
    }
}

xpp::Callback VersionItemAction(std::uint32_t recno) {
    return xpp::typed([recno](xpp::XbpMenu& menu, const xpp::Value& item, const xpp::Value&) {
        for (xpp::XbpPartRef p = menu.setParent(); p; p = p->setParent())
            if (auto main = MainOf(p)) {
                VersionSel(*main, int(item.num()), menu, recno);
                return;
            }
    });
}

}  // namespace zy
