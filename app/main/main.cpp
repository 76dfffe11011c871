// zyutility [--ide] WORKDIR PROJECTFILE
// With --ide the main window also gets the project side (the project catalogue and its menus).
#include <string>
#include <vector>

#include "app/main/startup.h"
#include "app/project/workspace/ide_mode.h"
#include "app/shell/main_procedure.h"

int main(int argc, char** argv) {
    zy::StartUp();
    bool ide = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--ide")
            ide = true;
        else
            args.push_back(arg);
    }
    const std::string workDir = args.size() > 0 ? args[0] : "";
    const std::string projectFile = args.size() > 1 ? args[1] : "";
    if (!ide) zy::MAIN(workDir, projectFile);
    const auto mainWindow = zy::MainStart(workDir, projectFile);
    zy::StartIdeMode(*mainWindow);
    zy::MainLoop();
}
