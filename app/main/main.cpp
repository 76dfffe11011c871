// zyutility WORKDIR PROJECTFILE
#include <string>

#include "app/main/startup.h"
#include "app/shell/main_procedure.h"

int main(int argc, char** argv) {
    zy::StartUp();
    const std::string workDir = argc > 1 ? argv[1] : "";
    const std::string projectFile = argc > 2 ? argv[2] : "";
    zy::MAIN(workDir, projectFile);
}
