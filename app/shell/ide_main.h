// IDEmain: the program's main window: the always-on-top window of the main thread with the menus "~File",
// "~Data" and "~Vault". Closing it ends the program (APPQuit). It keeps at most one error-log viewer and one
// vault browser open.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/ide_main_layout.h"
#include "app/shell/main_part.h"
#include "app/shell/tool_opener.h"
#include "platform/gui/xbp_menu.h"

namespace zy {

class IDEmain : public IDEmain_Layout {
  public:
    // The layout's window; its close box runs APPQuit.
    explicit IDEmain(std::optional<xpp::Point> pos = std::nullopt,
                     std::optional<xpp::Size> size = std::nullopt);
    XBP_CLASS(IDEmain, IDEmain_Layout);

    // The menus of the menu bar: entry 1 "~File", 10 "~Data", 15 "~Vault" (indexes 0, 9, 14); the others
    // stay empty.
    std::array<std::shared_ptr<xpp::XbpMenu>, 16> aMenu;
    std::string Program_Title;  // the title the window had when it was created
    std::string CurrProj;       // the project file's name without its directory; the loaded project's name
    std::string WorkPath;       // the project's work directory, as given on the command line
    std::string IssOpener = "xdg-open";  // the program that opens installer scripts (File > "~Make Setup")
    std::function<int()> SetupYear;      // the year of a new script's copyright line; empty: today's

    // The window, its menus, then shown.
    void create() override;

    // Starts one more table editor: the procedure "Kestrix" in a new thread with WorkPath, this window and
    // "DBFNTX". Returns at once.
    void StartKestrix(const std::string& workPath);
    // Opens the error-log viewer titled "Error Logs" on `cPath`, or brings the open one to the front.
    void View_ERROR(const std::string& cPath);
    // Opens the vault browser owned by `o` (the main window), or brings the open one to the front; its close
    // box and "Close" give its owner the focus and end it. A vault the start could not open is opened first
    // (zy::OpenVault); when that fails again, the reason is told and no browser opens.
    void OpenVault(const xpp::XbpWindowRef& o);

    // Open the copy-files ("Copy Files") and erase-files ("Delete Files") windows owned by `o`, the focus
    // in their source field, or bring the open one to the front.
    void OpenCopy(const xpp::XbpWindowRef& o);
    void OpenDel(const xpp::XbpWindowRef& o);
    // Writes the project's installer script when it has none, and IDESetup.BAT, then opens the script.
    void PackItUp();

    // The openers' records (for looking at what is open).
    const ToolOpener& ErrorLogOpener() const { return errorLogOpener_; }
    const ToolOpener& CopyOpener() const { return copyOpener_; }
    const ToolOpener& DelOpener() const { return delOpener_; }
    const ToolOpener& VaultOpener() const { return vaultOpener_; }
    // The tool settings window's opener, which the project catalogue's OpenSettings uses.
    ToolOpener& SettingsOpener() { return settingsOpener_; }

    // The part a layer above attaches to this window (the project workspace), or null; at most one, kept as
    // long as the window.
    MainPart* Part() const { return part_.get(); }
    void SetPart(std::unique_ptr<MainPart> part) { part_ = std::move(part); }

  private:
    void BuildMenus();

    ToolOpener errorLogOpener_;
    ToolOpener copyOpener_;
    ToolOpener delOpener_;
    ToolOpener vaultOpener_;
    ToolOpener settingsOpener_;
    std::unique_ptr<MainPart> part_;
};

// The main window that `part` is (a window's selfRef(), owner or parent); null for any other part or none.
inline std::shared_ptr<IDEmain> MainOf(const xpp::XbpPartRef& part) {
    return std::dynamic_pointer_cast<IDEmain>(part);
}

}  // namespace zy
