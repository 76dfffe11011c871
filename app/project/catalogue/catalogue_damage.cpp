/*
 * Turns the state of a catalogue table's files into an error object, a raised error or a text for
 * the user. TableDamageError decides whether a table is damaged and in which of the two ways;
 * RaiseIfDamaged, DamageText and CatalogueWritable build on its answer. No result is kept between
 * calls, so an answer holds only for the moment it was asked.
 */
#include "app/project/catalogue/catalogue_damage.h"

#include "app/common/refused_file.h"
#include "app/common/table_damage.h"
#include "app/project/catalogue/catalogue_files.h"
#include "platform/gui/msg_box.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/path.h"
#include "platform/value/text.h"

namespace zy {

namespace {

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    // Three names give "A, B and C", two give "A and B".
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

xpp::ErrorRef Damage(const std::string& table, int subCode, const std::string& description,
                     const xpp::Value& cargo) {
    auto e = xpp::makeError(xpp::XPP_ERR_CORRUPT, subCode, description, "DBUSEAREA");
    e->fileName = CatalogueDataFile(table);
    e->cargo = cargo;
    return e;
}

}  // namespace

std::string TableDamage(const std::string& table) {
    return TableFileDamage(CatalogueDataFile(table));
}

std::vector<std::string> TableLeftovers(const std::string& table) {
    if (xpp::file(CatalogueDataFile(table))) return {};
    std::vector<std::string> found;
    for (const std::string& name : {CatalogueMemoFile(table), CatalogueIndexFile(table)})
        if (xpp::file(name)) found.push_back(FullFilePath(name));
    return found;
}

xpp::ErrorRef TableDamageError(const std::string& table) {
    // A missing data file gives "" here and so falls through to the leftovers, which in turn are
    // empty while the data file exists: at most one of the two applies.
    if (const std::string damage = TableDamage(table); !damage.empty()) return Damage(table, 0, damage, {});
    if (const auto left = TableLeftovers(table); !left.empty())
        return Damage(
            table, kTableLeftovers,
            "is missing, but " + Joined(left) + (left.size() == 1 ? " is" : " are") + " still there",
            xpp::Value(Joined(left)));
    return nullptr;
}

void RaiseIfDamaged(const std::string& table) {
    if (const auto e = TableDamageError(table)) xpp::raiseFatal(e);
}

std::string DamageText(const xpp::Error& e) {
    // An index that disagrees with its table may only show that the table itself was damaged: then the
    // table is what the user must mend.
    if (const std::string ext = xpp::upper(xpp::extOf(e.fileName)); ext == ".CDX" || ext == ".NTX") {
        const std::string stem = xpp::baseName(e.fileName);
        const std::string table = xpp::upper(stem.substr(0, stem.size() - ext.size()));
        // Only the catalogue's own index is traced back to its table; an index of the same name in
        // another folder keeps the index advice. The table's error names the .dbf file, so this
        // call to itself goes one level deep.
        if (CatalogueIndexFile(table) == e.fileName)
            if (const auto tableDamage = TableDamageError(table)) return DamageText(*tableDamage);
    }
    // Named with its folder: the catalogue's folder is the one the program was started in.
    const std::string file = e.fileName.empty() ? std::string("a catalogue file") : FullFilePath(e.fileName);
    // The cargo carries the leftover names for this text; without them the general advice below is
    // given.
    if (e.subCode == kTableLeftovers && e.cargo.isString())
        return file + " " + e.description + ", so no new table is made.\nRestore " + file +
               " from a backup, or move " + e.cargo.str() +
               " away: the program then starts with an empty table.";
    // Without a file name, `file` is "a catalogue file", whose last four letters match no index
    // extension, so the advice for tables follows.
    const std::string ext = xpp::upper(file.size() >= 4 ? file.substr(file.size() - 4) : std::string());
    std::string text = file + " is damaged: " + e.description + "\n";
    if (ext == ".CDX" || ext == ".NTX")
        text +=
            "Delete " + file +
            ": the program makes the index again from its table when it starts next. If the table was cut "
            "short, restore it from a backup first.";
    else
        text +=
            "Restore " + file +
            " from a backup, or move it away with its index and memo files: the program then starts with an "
            "empty table.";
    return text;
}

bool CatalogueWritable(std::initializer_list<std::string_view> tables) {
    for (const std::string_view table : tables) {
        // The first damaged table ends the check, so one message is shown even when several are
        // damaged.
        if (const auto e = TableDamageError(std::string(table))) {
            xpp::msgBox("Nothing was written. " + DamageText(*e));
            return false;
        }
    }
    return true;
}

}  // namespace zy
