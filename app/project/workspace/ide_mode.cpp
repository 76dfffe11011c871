#include "app/project/workspace/ide_mode.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

#include "app/project/catalogue/catalogue_open.h"
#include "app/project/catalogue/catalogue_seek.h"
#include "app/project/catalogue/last_project.h"
#include "app/project/catalogue/setting.h"
#include "app/project/workspace/build_menu.h"
#include "app/project/workspace/damaged_files.h"
#include "app/project/workspace/program_launch.h"
#include "app/project/workspace/project_menu_items.h"
#include "app/project/workspace/project_menus.h"
#include "app/project/workspace/scan_proj_dir.h"
#include "app/project/workspace/sources_menu.h"
#include "app/project/workspace/version_switch.h"
#include "app/project/workspace/workspace.h"
#include "app/tableeditor/frame/dictionary_editor.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/desktop.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/typed_callback.h"
#include "platform/sys/error.h"
#include "platform/sys/hold_errors.h"
#include "platform/sys/thread.h"
#include "platform/value/text.h"

namespace zy {

namespace {

// Room for the window's frame beside its menu bar.
constexpr int kFrameAllowance = 16;

struct MenuTitle {
    int slot;
    const char* title;
};

// The menus IDE mode adds to the shell's three (slots 1, 10 and 15).
constexpr MenuTitle kProjectMenus[] = {
    {kProgramsMenu, "~Programs"},  {kExcludeMenu, "E~xclude"}, {kIncludesMenu, "~Includes"},
    {kFormsMenu, "For~ms"},        {kDllsMenu, "D~LLs"},       {kXobjMenu, "External ~Objects"},
    {kXlibMenu, "~External Libs"}, {kToolsMenu, "~Tools"},     {kProjectMenu, "P~roject"},
    {kVersionsMenu, "Versio~ns"},  {13, "~Sources"},           {kBuildMenu, "~Build"}};

xpp::XbpWindowRef MainRef(IDEmain& m) {
    return std::dynamic_pointer_cast<xpp::XbpWindow>(m.selfRef());
}

// The tools started from the work directory: caption and the SETTINGS field that names the program.
constexpr std::pair<const char*, const char*> kTools[] = {
    {"~Profiler", "PROFILER"}, {"~Help Program", "HELPPROG"}, {"~Graphics Program", "GRAPHPROG"},
    {"Other ~1", "OTHER1"},    {"Other ~2", "OTHER2"},        {"~Database Utility", "DBUPROG"}};

void FillToolsMenu(IDEmain& m) {
    for (const auto& [caption, field] : kTools)
        MenuSlot(m, kToolsMenu)->addItem(xpp::MenuItem(caption, xpp::typed([field](IDEmain& main) {
                                                           RunProg(field, main.WorkPath);
                                                       })));
}

void FillProjectMenu(IDEmain& m) {
    MenuSlot(m, kProjectMenu)->addItem(xpp::MenuItem("~Settings", xpp::typed([](IDEmain& main) {
                                                         OpenSettings(main, MainRef(main));
                                                     })));
    AddProjectEditItems(m);
}

// "Data ~Dictionary": the dictionary in a thread of its own; a pick while it runs starts no second one.
void AddDictionaryItem(IDEmain& m) {
    const auto data = MenuSlot(m, kDataMenu);
    if (!data) return;
    auto running = std::make_shared<std::atomic<bool>>(false);
    data->addItem(xpp::MenuItem("Data ~Dictionary", xpp::typed([running](IDEmain& main) {
                                    if (running->exchange(true)) return;
                                    auto thread = std::make_shared<xpp::Thread>();
                                    thread->start([running, dir = main.WorkPath] {
                                        DictionaryEditor(dir);
                                        running->store(false);
                                    });
                                })));
}

void FillVersionsMenu(IDEmain& m) {
    const auto menu = MenuSlot(m, kVersionsMenu);
    menu->addItem(xpp::MenuItem("~Add Version", xpp::typed([](IDEmain& main) {
                                    OpenVersion(main, MainRef(main), MenuSlot(main, kVersionsMenu));
                                })));
    menu->addItem(xpp::MenuItem::separator());
    FillVersionItems(m, *menu);
}

}  // namespace

bool OpenProjectCatalogue() {
    const std::pair<const char*, bool (*)()> tables[] = {
        {"SETTINGS", &OpenSETTINGS}, {"VER", &OpenVERSION}, {"PROJECT", &OpenPROJECT}, {"CODE", &OpenCODE},
        {"DLLS", &OpenDLLS},         {"XLIB", &OpenXLIBS},  {"XOBJ", &OpenXOBJS}};
    for (const auto& [table, open] : tables) {
        std::string why;
        bool opened = false;
        try {
            xpp::HoldErrors recover;
            opened = open();
        } catch (const xpp::BreakException& e) {
            // A run-time error of the open (a file that cannot be made, read or indexed): told below, a
            // damaged file by its name and what to do.
            if (const auto err = e.value().as<xpp::Error>()) why = OpenFailureText(*err);
            // A table left open by the failed step (an index build holds it alone) is let go.
            if (xpp::select(table) != 0) {
                xpp::dbSelectArea(table);
                xpp::dbCloseArea();
            }
        }
        if (!opened) {
            xpp::msgBox(std::string("Could not open ") + table + ".DBF" + (why.empty() ? "" : ": " + why));
            return false;
        }
    }
    return true;
}

void BuildProjectMenuBar(IDEmain& m) {
    const auto bar = m.menuBar();
    if (!bar) return;
    for (const auto& [slot, title] : kProjectMenus) {
        auto menu = std::make_shared<xpp::XbpMenu>(bar);
        menu->title = title;
        menu->create();
        m.aMenu[std::size_t(slot - 1)] = std::move(menu);
    }
    FillToolsMenu(m);
    FillProjectMenu(m);
    FillVersionsMenu(m);
    FillSourcesMenu(m);
    FillBuildMenu(m);
    bar->clear();
    for (int slot = 1; slot <= 15; ++slot) bar->addItem(xpp::MenuItem(MenuSlot(m, slot)));
    for (int pos : {2, 3, 4, 5, 6, 7, 8, 9, 13, 14}) EnableBarItem(m, pos, false);
    // Wide enough for the whole bar in one row, as far as the screen allows, and on the screen: a window
    // widened at its place could put the bar's last menus and the close box past the screen's right edge.
    const xpp::Size desk = xpp::desktopSize();
    const int barWidth = std::min(bar->preferredWidth() + kFrameAllowance, desk.width);
    // Widened and moved in one step: the window manager applies each step in its own time, and a move
    // asked for before a widening has taken effect is undone by it.
    const xpp::Size size = m.currentSize();
    const int width = std::max(barWidth, size.width);
    const xpp::Point at = m.currentPos();
    const int x = at.x + width > desk.width ? std::max(0, desk.width - width) : at.x;
    if (width != size.width || x != at.x) m.setPosAndSize({x, at.y}, {width, size.height});
}

void StartIdeMode(IDEmain& m) {
    if (!OpenProjectCatalogue()) return;
    if (!CreateLastProjKey()) {
        const std::string why = LastProjKeyFailure();
        xpp::msgBox("The last-project key could not be made; the last project is not kept." +
                    (why.empty() ? std::string() : "\n" + why));
    }
    BuildProjectMenuBar(m);
    AddDictionaryItem(m);
    const xpp::Value last = GetLastProj();
    if (!last.isString() || xpp::alltrim(last.str()).empty()) return;
    bool found = false;
    ToldIfDamaged("The last project could not be loaded. ", [&found, &last] {
        xpp::dbSelectArea("PROJECT");
        xpp::ordSetFocus("ID");
        found = last.isString() && SeekRow(last.str());
    });
    if (found) ScanProjDir(m, last.str());
}

}  // namespace zy
