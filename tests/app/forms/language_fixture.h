// A fresh folder where the table engine looks for plain file names (the thread's default directory), a
// default engine for the span of a test, and no language before or after it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/forms/language_table.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/engine_registry.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/settings.h"
#include "platform/value/text.h"
#include "support/temp_dir.h"

namespace zy::langtest {

// The files a new language "FRENCH" makes under each engine: its table and its orders.
struct LanguageFiles {
    const char* engine;
    std::vector<std::string> files;
};
inline const std::vector<LanguageFiles> kNewFrenchFiles = {
    {"FOXCDX", {"FRENCH.CDX", "FRENCH.DBF"}},
    {"DBFNTX", {"FRENCH.DBF", "FRENCH.NTX", "FRENCH2.NTX"}},
};

struct LanguageFolder {
    zytest::TempDir dir;
    std::string previousEngine;

    explicit LanguageFolder(const std::string& engine) {
        xpp::dbeLoad("DBFDBE");
        xpp::dbeLoad("NTXDBE");
        xpp::dbeLoad("FOXDBE");
        xpp::dbeLoad("CDXDBE");
        xpp::dbeBuild("DBFNTX", "DBFDBE", "NTXDBE");
        xpp::dbeBuild("FOXCDX", "FOXDBE", "CDXDBE");
        previousEngine = xpp::dbeSetDefault(engine);
        xpp::set(xpp::SET_DEFAULT, dir.str());
        SetXlateDB();
    }
    ~LanguageFolder() {
        xpp::dbCloseAll();
        SetXlateDB();
        xpp::resetSettings();
        xpp::dbeSetDefault(previousEngine);
    }
    LanguageFolder(const LanguageFolder&) = delete;
    LanguageFolder& operator=(const LanguageFolder&) = delete;

    // The files in the folder, names upper-cased, sorted.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(xpp::upper(e.path().filename().string()));
        std::sort(names.begin(), names.end());
        return names;
    }

    // The rows of the language table (BASE and TRANSLATE, trailing blanks removed) in record order; opens
    // and closes the table in an area of its own, the current area kept.
    std::vector<std::pair<std::string, std::string>> rows(const std::string& name) const {
        const int keep = xpp::select();
        EXPECT_TRUE(xpp::dbUseArea(true, "", name, "LANGROWS", true, true));
        std::vector<std::pair<std::string, std::string>> out;
        xpp::ordSetFocus(0);
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip())
            out.emplace_back(xpp::rtrim(xpp::fieldGet(1).str()), xpp::rtrim(xpp::fieldGet(2).str()));
        xpp::dbCloseArea();
        xpp::dbSelectArea(keep);
        return out;
    }

    // Appends rows {BASE, TRANSLATE} to a language table that is not open.
    void addRows(const std::string& name,
                 const std::vector<std::pair<std::string, std::string>>& rows) const {
        const int keep = xpp::select();
        EXPECT_TRUE(xpp::dbUseArea(true, "", name, "LANGROWS", false, false));
        for (const auto& [base, translation] : rows) {
            xpp::dbAppend();
            xpp::fieldPut(1, base);
            xpp::fieldPut(2, translation);
        }
        xpp::dbCommit();
        xpp::dbCloseArea();
        xpp::dbSelectArea(keep);
    }
};

}  // namespace zy::langtest
