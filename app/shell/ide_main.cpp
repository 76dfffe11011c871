/*
 * Runs the main window: it builds the menus and turns each menu choice into a call on the window.
 * The error-log, vault, copy and erase windows go through one ToolOpener each, which gets a step
 * that makes the window and, except for the vault, one that sets the focus. The table editor is
 * started in a thread of its own instead, and the setup script is written by a free function that
 * gets its input from the window's fields. Those fields are read when a menu item is chosen, not
 * when the menus are built.
 */
#include "app/shell/ide_main.h"

#include "app/common/area_scope.h"
#include "app/filetools/copy_wnd.h"
#include "app/filetools/delete_wnd.h"
#include "app/shell/app_quit.h"
#include "app/shell/directory_functions.h"
#include "app/shell/end_open_windows.h"
#include "app/shell/error_log_viewer.h"
#include "app/shell/pack_it_up.h"
#include "app/shell/procedure_table.h"
#include "app/shell/vault_table.h"
#include "app/vault/vault_wnd.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/typed_callback.h"
#include "platform/sys/thread.h"
#include "platform/value/date.h"

namespace zy {

namespace {

using xpp::MenuItem;

// A menu action that runs `fn` on the main window (the menu's window), as long as it lives.
template <class F>
xpp::Callback OnMain(F fn) {
    return xpp::typed([fn](IDEmain& m) { fn(m); });
}

}  // namespace

IDEmain::IDEmain(std::optional<xpp::Point> pos, std::optional<xpp::Size> size) : IDEmain_Layout(pos, size) {
    // The close box and File > "E~xit" run the same function, so both ways out behave alike.
    xpp::on(*this, &xpp::XbpDialog::close, [](IDEmain& m) { QuitFromMain(m); });
}

void IDEmain::create() {
    IDEmain_Layout::create();
    // A copy taken once: a title set before create() is kept here, and later changes of the
    // window's title don't reach it.
    Program_Title = getTitle();
    BuildMenus();
    show();
}

void IDEmain::BuildMenus() {
    auto bar = menuBar();
    auto makeMenu = [&](std::size_t entry, const char* menuTitle, std::vector<MenuItem> items) {
        auto menu = std::make_shared<xpp::XbpMenu>(bar);
        menu->title = menuTitle;
        menu->create();
        for (auto& item : items) menu->addItem(std::move(item));
        bar->addItem(MenuItem(menu));
        // `entry` counts from 1 and must lie in 1 to 16: entry 10 fills index 9. The bar itself
        // gets the menus one after the other, without gaps.
        aMenu[entry - 1] = menu;
    };
    makeMenu(1, "~File",
             {MenuItem("Error Logs", OnMain([](IDEmain& m) { m.View_ERROR(m.WorkPath); })),
              MenuItem("~Copy Files", OnMain([](IDEmain& m) {
                           m.OpenCopy(std::dynamic_pointer_cast<xpp::XbpWindow>(m.selfRef()));
                       })),
              MenuItem("~Erase Files", OnMain([](IDEmain& m) {
                           m.OpenDel(std::dynamic_pointer_cast<xpp::XbpWindow>(m.selfRef()));
                       })),
              MenuItem("~Make Directory", OnMain([](IDEmain& m) {
                           MakeADir(std::dynamic_pointer_cast<xpp::XbpWindow>(m.selfRef()), m.WorkPath);
                       })),
              MenuItem("~Make Setup", OnMain([](IDEmain& m) { m.PackItUp(); })),
              MenuItem("E~xit", OnMain([](IDEmain& m) { QuitFromMain(m); }))});
    makeMenu(10, "~Data",
             {MenuItem("~Kestrix", OnMain([](IDEmain& m) { m.StartKestrix(m.WorkPath); })),
              MenuItem::separator()});
    makeMenu(15, "~Vault", {MenuItem("~Vault", OnMain([](IDEmain& m) {
                                         m.OpenVault(std::dynamic_pointer_cast<xpp::XbpWindow>(m.selfRef()));
                                     }))});
}

void IDEmain::StartKestrix(const std::string& workPath) {
    auto thread = std::make_shared<xpp::Thread>();
    // The order of the values matters, as the block registered for "Kestrix" passes them on by
    // position. Nothing here looks for an editor that is already running, so each call starts
    // another.
    thread->start(ProcedureByName("Kestrix"),
                  {xpp::Value(workPath), xpp::Value(xpp::ObjectRef(selfRef())), xpp::Value("DBFNTX")});
}

void IDEmain::View_ERROR(const std::string& cPath) {
    errorLogOpener_.Open(std::dynamic_pointer_cast<xpp::XbpWindow>(selfRef()),
                         {.make = [cPath](const xpp::XbpWindowRef& main) -> std::shared_ptr<VeksDialog> {
                              auto w = std::make_shared<Error_log>(main);
                              w->title = "Error Logs";
                              w->WorkDir = cPath;
                              return w;
                          },
                          .focus =
                              [](VeksDialog& dlg) {
                                  xpp::setAppFocus(std::dynamic_pointer_cast<xpp::XbpWindow>(dlg.selfRef()));
                              }});
}

void IDEmain::OpenVault(const xpp::XbpWindowRef& o) {
    // A vault the start could not open is tried again; the area that was current stays current.
    if (xpp::select("VAULT") == 0) {
        // Declared before the open and alive to the end of this block, so the early return below
        // passes through its destructor too.
        const AreaScope current(xpp::select());
        // The zy:: is needed: the plain name would find this member function, which takes a
        // window.
        if (const VaultOpen vault = zy::OpenVault(); !vault) {
            // An empty reason means that the vault is held exclusively elsewhere. MainStart ends
            // the program in that case, while here the main window simply carries on.
            xpp::msgBox(vault.why.empty() ? std::string("Could not open VAULT.DBF")
                                          : VaultRefusedText(vault.why));
            return;
        }
    }
    // The window's own "Close" and close box give the focus to its owner, the main window.
    vaultOpener_.Open(o, {.make = [](const xpp::XbpWindowRef& main) -> std::shared_ptr<VeksDialog> {
                              return std::make_shared<Vault_wnd>(main);
                          },
                          .focus = nullptr});
}

}  // namespace zy

namespace zy {

namespace {

// The opener's steps for a file-tool window of class W: titled `title`, the focus in its source field.
template <class W>
ToolOpener::Steps FileToolSteps(const char* title) {
    // The focus step casts to W without a check, so an opener has to stay with one window class:
    // copyOpener_ with Copy_WND, delOpener_ with Delete_WND. `title` is kept as a pointer and must
    // outlive the steps, as a literal does.
    return {.make = [title](const xpp::XbpWindowRef& main) -> std::shared_ptr<VeksDialog> {
                auto w = std::make_shared<W>(main);
                w->title = title;
                return w;
            },
            .focus = [](VeksDialog& dlg) { xpp::setAppFocus(static_cast<W&>(dlg).SourceDir); }};
}

}  // namespace

void IDEmain::OpenCopy(const xpp::XbpWindowRef& o) {
    copyOpener_.Open(o, FileToolSteps<Copy_WND>("Copy Files"));
}

void IDEmain::OpenDel(const xpp::XbpWindowRef& o) {
    delOpener_.Open(o, FileToolSteps<Delete_WND>("Delete Files"));
}

void IDEmain::PackItUp() {
    int year = 0;
    // A function set in SetupYear decides the year; an empty one must not be called, so today's
    // date is used then.
    if (SetupYear) {
        year = SetupYear();
    } else {
        int month = 0, day = 0;
        xpp::splitDate(xpp::today(), year, month, day);
    }
    zy::PackItUp({.CurrProj = CurrProj, .WorkPath = WorkPath, .year = year, .opener = IssOpener});
}

}  // namespace zy
