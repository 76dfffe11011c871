// zy_dictionary_setup FOLDER: lays the data dictionary's four tables, empty, into FOLDER where they are
// missing, as an installation ships them; tables already there are left as they are. The program itself
// never creates them. Prints what it made; exits 1 with the reason when a table cannot be made.
#include <cstdio>
#include <string>

#include "app/common/dbe_sys.h"
#include "app/tableeditor/dictionary/dictionary_tables.h"
#include "platform/sys/error.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zy_dictionary_setup FOLDER\n");
        return 2;
    }
    zy::dbeSys();
    try {
        for (const auto& name : zy::dict::CreateMissingDictTables(argv[1]))
            std::printf("Data dictionary table %s made in %s\n", name.c_str(), argv[1]);
    } catch (const xpp::BreakException& e) {
        std::fprintf(stderr, "The data dictionary's tables could not be made in %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
