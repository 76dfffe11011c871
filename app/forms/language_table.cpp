#include "app/forms/language_table.h"

#include <mutex>

#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/dbe/table_path.h"
#include "platform/sys/file_ops.h"
#include "platform/value/text.h"

namespace zy {

namespace {

// The current language is program-wide by definition.
std::mutex gLanguageMu;
std::string& LanguageText() {
    static std::string language;
    return language;
}

bool NamesDbf(const std::string& langDB) {
    return xpp::contains(".DBF", xpp::upper(langDB));
}

bool Exists(const std::string& name) {
    return xpp::file(xpp::normalizePath(name));
}

// Opens the base name in a new area under its own alias with the default engine.
void UseTable(const std::string& base, bool shared) {
    xpp::dbUseArea(true, "", base, base, shared, false);
}

// The order list of a table opened here: the base name's order file, and the second one for one-order
// files.
void ListOrders(const std::string& base, const std::string& second, bool oneOrderPerFile) {
    xpp::ordListClear();
    xpp::ordListAdd(base);
    if (oneOrderPerFile) xpp::ordListAdd(second);
}

}  // namespace

std::string LanguageDB() {
    std::lock_guard lock(gLanguageMu);
    return LanguageText();
}

void SetXlateDB(std::optional<std::string> cXlate) {
    std::lock_guard lock(gLanguageMu);
    LanguageText() = cXlate.value_or(std::string());
}

std::string XlateTableFile(const std::string& langDB) {
    return NamesDbf(langDB) ? langDB : langDB + ".DBF";
}

std::string XlateBaseName(const std::string& langDB) {
    return NamesDbf(langDB) ? langDB.substr(0, langDB.size() >= 4 ? langDB.size() - 4 : 0) : langDB;
}

bool XlateTableExists(const std::string& langDB) {
    return Exists(XlateTableFile(langDB));
}

void CreateXlateTable(const std::string& langDB) {
    xpp::dbCreate(langDB, xpp::Value::array({xpp::Value::array({"BASE", "C", 75, 0}),
                                             xpp::Value::array({"TRANSLATE", "C", 100, 0})}));
}

XlateArea OpenXlateDB(const std::string& langDB) {
    const std::string base = XlateBaseName(langDB);
    const std::string second = xpp::ordBagExt() == ".NTX" ? base + "2" : base;
    XlateArea result{base, false};
    if (xpp::select(base) == 0) {
        if (!XlateTableExists(langDB)) CreateXlateTable(langDB);
        UseTable(base, true);
        result.openedHere = true;
    }
    xpp::dbSelectArea(base);
    const std::string ext = xpp::ordBagExt();
    const bool oneOrderPerFile = ext == ".NTX";
    // With one order per file both files must be there; a missing one rebuilds both orders.
    const bool ordersThere = Exists(base + ext) && (!oneOrderPerFile || Exists(second + ext));
    if (ordersThere) {
        if (result.openedHere) ListOrders(base, second, oneOrderPerFile);
        return result;
    }
    xpp::dbCloseArea();
    UseTable(base, false);
    xpp::dbSelectArea(base);
    xpp::ordCondSet();
    xpp::ordCreate(base, "BASE", "BASE");
    xpp::ordCondSet();
    xpp::ordCreate(second, "TRANS", "TRANSLATE");
    xpp::dbCloseArea();
    UseTable(base, true);
    xpp::dbSelectArea(base);
    ListOrders(base, second, oneOrderPerFile);
    return result;
}

}  // namespace zy
