#include "app/shell/main_procedure.h"

#include <cmath>

#include "app/shell/app_quit.h"
#include "app/shell/set_topmost.h"
#include "app/shell/vault_table.h"
#include "platform/dbe/engine_registry.h"
#include "platform/gui/desktop.h"
#include "platform/gui/msg_box.h"
#include "platform/sys/events.h"
#include "platform/sys/settings.h"
#include "platform/value/convert.h"

namespace zy {

namespace {

constexpr const char* kErrorCaption = "ZYUtility ERROR";

}  // namespace

std::string ProjectName(const std::string& cPeram2) {
    const auto last = cPeram2.find_last_of("/\\");
    return last == std::string::npos ? cPeram2 : cPeram2.substr(last + 1);
}

xpp::Point MainWindowPos(xpp::Size desktop) {
    return {int(std::lround(desktop.width * 0.15)), desktop.height - 90};
}

std::shared_ptr<IDEmain> MainStart(const std::string& Peram1, const std::string& Peram2) {
    xpp::dbeSetDefault("FOXCDX");
    if (xpp::empty(xpp::Value(Peram1))) {
        xpp::msgBox("ERROR-No Workdir set as perameter1", kErrorCaption);
        APPQuit();
    }
    if (xpp::empty(xpp::Value(Peram2))) {
        xpp::msgBox("ERROR-No Project name set as perameter2", kErrorCaption);
        APPQuit();
    }
    xpp::set(xpp::SET_DELETED, xpp::Value("ON"));
    if (const VaultOpen vault = OpenVault(); !vault) {
        // A vault held exclusively elsewhere ends the start. One whose files are damaged, or that its folder
        // or disk refuses, is told in words (the file, its folder and what to do), and the program goes on
        // without it: the Vault menu tries again.
        if (vault.why.empty()) {
            xpp::msgBox("Could not open VAULT.DBF");
            APPQuit();
        }
        xpp::msgBox(VaultRefusedText(vault.why));
    }
    auto main = std::make_shared<IDEmain>(MainWindowPos(xpp::desktopSize()), xpp::Size{300, 80});
    main->WorkPath = Peram1;
    main->CurrProj = ProjectName(Peram2);
    main->title = "ZYUtility Ver 1.0B    Project: " + main->CurrProj;
    main->create();
    SetTopmost(*main, true);
    return main;
}

void MainLoop() {
    xpp::Value mp1, mp2;
    xpp::EventTargetRef target;
    for (;;) {
        const int event = xpp::appEvent(mp1, mp2, target);
        xpp::dispatchEvent(target, event, mp1, mp2);
    }
}

void MAIN(const std::string& Peram1, const std::string& Peram2) {
    const std::shared_ptr<IDEmain> main = MainStart(Peram1, Peram2);
    MainLoop();
}

}  // namespace zy
