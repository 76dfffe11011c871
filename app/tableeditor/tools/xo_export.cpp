#include "app/tableeditor/tools/xo_export.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include "app/common/area_scope.h"
#include "app/common/expression_test.h"
#include "app/common/net_use.h"
#include "app/common/utilities.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/import_export.h"
#include "platform/dbe/table_path.h"
#include "platform/sys/error.h"
#include "platform/sys/path.h"
#include "platform/sys/share_lock.h"
#include "platform/value/text.h"

namespace zy {

namespace {

// Everything an export changes of the thread, put back on every way out (in the reverse order of taking):
// the source area current on its record, the caller's engine settings, the default engine. The copy closes
// the target itself, also after an error.
class ExportRestore {
  public:
    ExportRestore() : sourceArea_(xpp::select()), sourceRecno_(xpp::recNo()), engine_(xpp::dbeSetDefault()) {}
    ~ExportRestore() {
        // Each step is tried even when one before failed; an error already unwinding is the one reported.
        try {
            xpp::dbSelectArea(sourceArea_);
            if (xpp::used()) xpp::dbGoto(sourceRecno_);
        } catch (...) {
            // A destructor raises nothing: the next step is still tried (see above).
        }
        try {
            // Put back while the target engine is the default, latest first.
            for (auto it = settings_.rbegin(); it != settings_.rend(); ++it)
                xpp::dbeInfo(xpp::COMPONENT_DATA, it->first, it->second);
        } catch (...) {
            // A destructor raises nothing: the next step is still tried (see above).
        }
        try {
            xpp::dbeSetDefault(engine_);
        } catch (...) {
            // A destructor raises nothing: the next step is still tried (see above).
        }
    }
    ExportRestore(const ExportRestore&) = delete;
    ExportRestore& operator=(const ExportRestore&) = delete;

    int sourceArea() const { return sourceArea_; }
    // Sets a data-component setting of the default engine; its previous value is put back at the end.
    void set(int item, const xpp::Value& value) {
        settings_.emplace_back(item, xpp::dbeInfo(xpp::COMPONENT_DATA, item, value));
    }

  private:
    int sourceArea_;
    std::uint32_t sourceRecno_;
    std::string engine_;
    std::vector<DbeSetting> settings_;  // {setting, value before the export}
};

// A descriptor open for one look, closed on every way out.
class ReadDescriptor {
  public:
    explicit ReadDescriptor(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    ReadDescriptor(const ReadDescriptor&) = delete;
    ReadDescriptor& operator=(const ReadDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

[[noreturn]] void raiseExport(int genCode, const std::string& text, const xpp::Value& arg) {
    xpp::ErrorRef e = xpp::makeError(genCode, 0, text, "XoExport", xpp::Value::array({arg}));
    raiseFatal(e);
}

// The field types a new table of `engine` made from the table of area `source` stores.
std::string ExportTypes(int source, const std::string& engine) {
    AreaScope in(source);
    return xpp::dbExportTypes(engine);
}

// The alias of the target: made from its file name, unique among the thread's aliases.
std::string TargetAlias(const std::string& cFile) {
    std::string alias = TableAlias(cFile);
    if (alias.empty()) alias = "XOEXPORT";
    return UniqueAlias(alias);
}

}  // namespace

std::vector<std::uint32_t> XoExport(const std::string& cFile, const std::vector<std::string>& aFieldArray,
                                    const xpp::Value& bFor, const xpp::Value& bWhile, const xpp::Value& nNext,
                                    const xpp::Value& nRecord, const xpp::Value& lRest,
                                    const std::string& cEngine, const std::vector<DbeSetting>& aDbeInfo,
                                    bool lStopOnError, bool lAppend, std::vector<std::string>* aLeftOut,
                                    xpp::CopyFailure* firstFailure) {
    ExportRestore restore;
    const xpp::Value aInputStructure = xpp::dbStruct();
    std::vector<std::uint32_t> aBadRecords;

    const std::string engine = xpp::upper(cEngine.empty() ? xpp::dbeSetDefault() : cEngine);
    xpp::dbeSetDefault(engine);

    // The target's rows and, for each, the field's position in the source.
    std::vector<xpp::Value> aOutputStructure;
    std::vector<int> aFieldPos;
    const auto& rows = *aInputStructure.arr();
    if (aFieldArray.empty()) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            aOutputStructure.push_back(rows[i]);
            aFieldPos.push_back(int(i) + 1);
        }
    } else {
        for (const std::string& name : aFieldArray) {
            const int pos = xpp::fieldPos(xpp::rtrim(name));
            if (pos == 0)
                raiseExport(xpp::XPP_ERR_NOFIELD, "Unknown symbol for database field", xpp::Value(name));
            aOutputStructure.push_back(rows[std::size_t(pos) - 1]);
            aFieldPos.push_back(pos);
        }
    }

    for (const auto& [item, value] : aDbeInfo) restore.set(item, value);

    // Leave out what the target cannot store.
    const std::string cFieldTypes = lAppend && xpp::fileExists(xpp::creationPath(xpp::normalizePath(cFile)))
                                        ? xpp::dbeInfo(xpp::COMPONENT_DATA, xpp::DBE_DATATYPES).strOrEmpty()
                                        : ExportTypes(restore.sourceArea(), engine);
    for (std::size_t i = 0; i < aOutputStructure.size();) {
        const std::string type = aOutputStructure[i].arr()->at(1).str();
        if (cFieldTypes.find(type) == std::string::npos) {
            if (aLeftOut) {
                const auto& row = *aOutputStructure[i].arr();
                aLeftOut->push_back(FieldItem(row[0].str(), type, Ntrim(row[2]), Ntrim(row[3])));
            }
            aOutputStructure.erase(aOutputStructure.begin() + std::ptrdiff_t(i));
            aFieldPos.erase(aFieldPos.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    if (aOutputStructure.empty())
        raiseExport(xpp::XPP_ERR_ARG_VALUE, "No field of the table can be stored by the engine",
                    xpp::Value(engine));

    if (engine == "DELDBE") {
        std::string cTargetTypes;
        for (const auto& row : aOutputStructure) cTargetTypes += row.arr()->at(1).str();
        xpp::dbeInfo(xpp::COMPONENT_DATA, xpp::DELDBE_FIELD_TYPES, xpp::Value(cTargetTypes));
    } else if (engine == "SDFCDX") {
        xpp::dbeInfo(xpp::COMPONENT_DATA, xpp::SDFDBE_AUTOCREATION, xpp::Value(true));
    }

    // Create (unless appending to an existing file), open exclusively under an alias of its own, copy the
    // records in scope field by field by position, list the records whose copy fails, close.
    xpp::ExportOptions copy;
    copy.positions = aFieldPos;
    copy.append = lAppend;
    copy.alias = TargetAlias(cFile);
    copy.failed = &aBadRecords;
    copy.stopOnError = lStopOnError;
    copy.firstFailure = firstFailure;
    xpp::dbSelectArea(restore.sourceArea());
    xpp::dbExport(cFile, {}, bFor, bWhile, nNext, nRecord, lRest, engine, copy);
    return aBadRecords;
}

bool TableFileOpen(const std::string& cFile) {
    const std::string path = xpp::creationPath(xpp::normalizePath(cFile));
    if (!xpp::fileExists(path)) return false;
    std::error_code ec;
    const auto wanted = std::filesystem::weakly_canonical(path, ec);
    for (xpp::WorkArea* w : xpp::WorkAreas::forThisThread().inUse()) {
        std::error_code ec2;
        if (std::filesystem::weakly_canonical(w->data().path(), ec2) == wanted) return true;
    }
    const ReadDescriptor fd(path);
    return fd.get() >= 0 && xpp::shareLocksHeld(fd.get());
}

}  // namespace zy
