// A main window made in this thread as the start-up makes it, on a work directory; destroyed at the end.
#pragma once

#include <memory>
#include <string>

#include "app/shell/ide_main.h"
#include "app/shell/main_procedure.h"
#include "platform/gui/desktop.h"
#include "platform/sys/events.h"
#include "support/gui_driver.h"

namespace zy::shelltest {

struct MainWindow {
    std::shared_ptr<IDEmain> main;
    explicit MainWindow(const std::string& workPath) {
        main = std::make_shared<IDEmain>(MainWindowPos(xpp::desktopSize()), xpp::Size{300, 80});
        main->WorkPath = workPath;
        main->CurrProj = "DEMO.XPJ";
        main->title = "ZYUtility Ver 1.0B    Project: DEMO.XPJ";
        main->create();
        xpp::test::GuiDriver::settle();
    }
    ~MainWindow() {
        // Tool windows first, then the main window (its close box would end the program).
        for (const auto& sibling : VeksDialog::Siblings())
            if (auto d = sibling.lock(); d && d != main) d->destroy();
        main->destroy();
        xpp::clearAppEvents();
    }
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    IDEmain* operator->() const { return main.get(); }
};

}  // namespace zy::shelltest
