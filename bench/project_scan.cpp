// Loading a project: the scan of a work directory of 1,000 programs of 20 KB with three include lines each,
// against reading and upper-casing the same files alone. The first scan appends the CODE rows, the next
// ones find them. Target: a scan within 1 s. Usage: bench_project_scan [programs] (default 1000). The
// catalogue, the work directory and the key store lie in a temporary folder that is removed at the end.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/common/dbe_sys.h"
#include "app/project/catalogue/catalogue_folder.h"
#include "app/project/workspace/ide_mode.h"
#include "app/project/workspace/scan_proj_dir.h"
#include "app/project/workspace/workspace.h"
#include "app/shell/ide_main.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/engine_registry.h"
#include "platform/sys/directory.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/settings.h"
#include "platform/value/text.h"

namespace {

double Millis(const std::function<void()>& fn) {
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// A program of about 20 KB: three include lines, then ordinary source lines.
std::string ProgramText(int n) {
    std::string text = "#include \"Common.ch\"\r\n#include <Box.ch>\r\n#include \"Part" +
                       std::to_string(n % 50) + ".ch\"\r\n";
    while (text.size() < 20 * 1024) text += "   LOCAL nValue := 0  // a line of the program's body text\r\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const int programs = argc > 1 ? std::atoi(argv[1]) : 1000;
    std::string tmpl = (std::filesystem::temp_directory_path() / "zyprojscanXXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 1;
    const std::filesystem::path dir = tmpl;
    const std::filesystem::path work = dir / "work";
    std::filesystem::create_directories(work);
    std::filesystem::create_directories(dir / "catalogue");
    ::setenv("ZYUTILITY_REGISTRY", (dir / "registry.keys").c_str(), 1);
    for (int n = 0; n < programs; ++n)
        std::ofstream(work / ("prog" + std::to_string(n) + ".prg")) << ProgramText(n);

    zy::dbeSys();
    xpp::dbeSetDefault("FOXCDX");
    xpp::set(xpp::SET_DELETED, xpp::Value(true));
    zy::SetCatalogueFolder((dir / "catalogue").string() + "/");
    {
        auto main = std::make_shared<zy::IDEmain>(xpp::Point{0, 0}, xpp::Size{300, 80});
        main->create();
        if (!zy::OpenProjectCatalogue()) return 1;
        zy::BuildProjectMenuBar(*main);
        const std::string id = "         1";
        xpp::dbSelectArea("PROJECT");
        if (!xpp::dbAppend()) return 1;
        xpp::fieldPut(xpp::fieldPos("ID"), xpp::Value(id));
        xpp::fieldPut(xpp::fieldPos("NAME"), xpp::Value("BENCH"));
        xpp::fieldPut(xpp::fieldPos("WORKDIR"), xpp::Value(work.string()));
        xpp::dbCommit();
        xpp::dbUnlock();

        const double read = Millis([&] {
            const xpp::Value listing = xpp::directory(work.string() + "/*.prg");
            std::size_t bytes = 0;
            for (const auto& e : *listing.arr())
                bytes += xpp::upper(xpp::memoRead(work.string() + "/" + (*e.arr())[0].str())).size();
            if (bytes == 0) std::printf("no bytes read\n");
        });
        std::printf("%d programs of 20 KB, three include lines each\n", programs);
        std::printf("read the files alone      %8.1f ms\n", read);
        std::printf("first scan (rows appended) %7.1f ms\n", Millis([&] { zy::ScanProjDir(*main, id); }));
        for (int i = 1; i <= 2; ++i)
            std::printf("rescan %d (rows found)     %8.1f ms\n", i,
                        Millis([&] { zy::ScanProjDir(*main, id); }));
        std::printf("programs listed %zu, include files listed %zu\n", WorkspaceOf(*main).aPrograms.size(),
                    WorkspaceOf(*main).aIncludes.size());
        main->destroy();
    }
    xpp::dbCloseAll();
    std::filesystem::remove_all(dir);
}
