#include "app/tableeditor/tools/xo_export.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include "app/common/area_scope.h"
#include "app/common/net_use.h"
#include "platform/dbe/db_eval.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/field_codec.h"
#include "platform/dbe/table_path.h"
#include "platform/sys/error.h"
#include "platform/sys/share_lock.h"
#include "platform/value/text.h"

namespace zy {

namespace {

// Everything an export changes of the thread, put back on every way out (in the reverse order of taking):
// the target closed, the source area current on its record, the caller's engine settings, the default
// engine.
class ExportRestore {
  public:
    ExportRestore() : sourceArea_(xpp::select()), sourceRecno_(xpp::recNo()), engine_(xpp::dbeSetDefault()) {}
    ~ExportRestore() {
        // Each step is tried even when one before failed; an error already unwinding is the one reported.
        try {
            closeTarget();
        } catch (...) {
        }
        try {
            xpp::dbSelectArea(sourceArea_);
            if (xpp::used()) xpp::dbGoto(sourceRecno_);
        } catch (...) {
        }
        try {
            // Put back while the target engine is the default, latest first.
            for (auto it = settings_.rbegin(); it != settings_.rend(); ++it)
                xpp::dbeInfo(xpp::COMPONENT_DATA, it->first, it->second);
        } catch (...) {
        }
        try {
            xpp::dbeSetDefault(engine_);
        } catch (...) {
        }
    }
    ExportRestore(const ExportRestore&) = delete;
    ExportRestore& operator=(const ExportRestore&) = delete;

    int sourceArea() const { return sourceArea_; }
    // Sets a data-component setting of the default engine; its previous value is put back at the end.
    void set(int item, const xpp::Value& value) {
        settings_.emplace_back(item, xpp::dbeInfo(xpp::COMPONENT_DATA, item, value));
    }
    void setTarget(int area) { targetArea_ = area; }
    void closeTarget() {
        if (targetArea_ == 0) return;
        const int area = std::exchange(targetArea_, 0);
        AreaScope in(area);
        xpp::dbCloseArea();
    }

  private:
    int sourceArea_;
    std::uint32_t sourceRecno_;
    std::string engine_;
    std::vector<DbeSetting> settings_;  // {setting, value before the export}
    int targetArea_ = 0;
};

std::string Text(const xpp::Value& v) {
    return v.isString() ? v.str() : std::string();
}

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

// The alias of the target: made from its file name, unique among the thread's aliases.
std::string TargetAlias(const std::string& cFile) {
    std::string alias = TableAlias(cFile);
    if (alias.empty()) alias = "XOEXPORT";
    return UniqueAlias(alias);
}

// Installs an error block for the life of the object and puts the previous one back.
class ErrorBlockScope {
  public:
    explicit ErrorBlockScope(const xpp::Value& block) : previous_(xpp::errorBlock(block)) {}
    ~ErrorBlockScope() { xpp::errorBlock(previous_); }
    ErrorBlockScope(const ErrorBlockScope&) = delete;
    ErrorBlockScope& operator=(const ErrorBlockScope&) = delete;

  private:
    xpp::Value previous_;
};

// The copy of one source record: its values are read first, then appended to the target at once.
struct CopyStep {
    CopyStep(std::vector<int> pos, std::vector<std::uint32_t>* bad, bool stop, int source, int target)
        : aFieldPos(std::move(pos)), aBadRecords(bad), lStopOnError(stop), nSource(source), nTarget(target) {}

    std::vector<int> aFieldPos;
    std::vector<std::uint32_t>* aBadRecords;
    bool lStopOnError;
    int nSource, nTarget;
    std::vector<xpp::Value> aBuildRecord;
    // {|e| Break(e)}, made once for the whole copy.
    xpp::Value breakBlock = xpp::makeBlock(
        [](std::span<const xpp::Value> a) -> xpp::Value { xpp::breakWith(a.empty() ? xpp::Value() : a[0]); },
        "{|e| Break(e)}");

    // Fields stored alike on both sides (type, length, decimals; no memo) are copied as their stored bytes,
    // which is what reading and writing the value would store.
    std::vector<bool> raw;
    std::vector<char> bytes;

    void findRaw() {
        const xpp::WorkAreas& areas = xpp::WorkAreas::forThisThread();
        const xpp::WorkArea* src = areas.area(nSource);
        const xpp::WorkArea* dst = areas.area(nTarget);
        raw.assign(aFieldPos.size(), false);
        if (!src || !dst) return;
        for (std::size_t i = 0; i < aFieldPos.size(); ++i) {
            const xpp::FieldDesc& a = src->field(aFieldPos[i]);
            const xpp::FieldDesc& b = dst->field(int(i) + 1);
            raw[i] = a.type == b.type && a.len == b.len && a.dec == b.dec && !xpp::isMemoField(a) &&
                     !xpp::isMemoField(b) && std::string_view("CNDLF").find(a.type) != std::string_view::npos;
        }
    }

    void operator()() {
        const bool lDeleted = xpp::deleted();
        const bool lSupportDel = Text(xpp::dbeInfo(xpp::COMPONENT_DATA, xpp::DBE_NAME)) != "SDFDBE";
        aBuildRecord.clear();
        try {
            ErrorBlockScope breaks(breakBlock);
            xpp::WorkAreas& areas = xpp::WorkAreas::forThisThread();
            const xpp::WorkArea* src = areas.area(nSource);
            for (std::size_t i = 0; i < aFieldPos.size(); ++i)
                aBuildRecord.push_back(raw[i] ? xpp::Value() : xpp::fieldGet(aFieldPos[i]));
            if (src) bytes.assign(src->recordBytes(), src->recordBytes() + src->layout().recordLength);
            xpp::dbSelectArea(nTarget);
            if (!xpp::dbAppend()) {
                xpp::ErrorRef e = xpp::makeError(78, 0, "Append refused", "XoExport");
                raiseFatal(e);
            }
            xpp::WorkArea* dst = areas.area(nTarget);
            for (std::size_t i = 0; i < aBuildRecord.size(); ++i) {
                if (raw[i] && src && dst)
                    dst->fieldPutBytes(int(i) + 1, bytes.data() + src->field(aFieldPos[i]).offset);
                else
                    xpp::fieldPut(int(i) + 1, aBuildRecord[i]);
            }
            if (lDeleted && lSupportDel) xpp::dbDelete();
        } catch (const xpp::BreakException&) {
            xpp::dbSelectArea(nSource);
            aBadRecords->push_back(xpp::recNo());
            if (lStopOnError) {
                xpp::dbGoBottom();
                xpp::dbSkip(1);
            }
        }
        xpp::dbSelectArea(nSource);
    }
};

}  // namespace

std::vector<std::uint32_t> XoExport(const std::string& cFile, const std::vector<std::string>& aFieldArray,
                                    const xpp::Value& bFor, const xpp::Value& bWhile, const xpp::Value& nNext,
                                    const xpp::Value& nRecord, const xpp::Value& lRest,
                                    const std::string& cEngine, const std::vector<DbeSetting>& aDbeInfo,
                                    bool lStopOnError, bool lAppend) {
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
    const std::string cFieldTypes = Text(xpp::dbeInfo(xpp::COMPONENT_DATA, xpp::DBE_DATATYPES));
    for (std::size_t i = 0; i < aOutputStructure.size();) {
        const std::string type = aOutputStructure[i].arr()->at(1).str();
        if (cFieldTypes.find(type) == std::string::npos) {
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

    if (!lAppend || !xpp::fileExists(xpp::findFile(xpp::normalizePath(cFile))))
        xpp::dbCreate(cFile, xpp::Value::array(aOutputStructure));

    if (!xpp::dbUseArea(true, {}, cFile, TargetAlias(cFile), false, false))
        raiseExport(xpp::XPP_ERR_OPEN, "File cannot be opened (it is in use)", xpp::Value(cFile));
    const int nTargetArea = xpp::select();
    restore.setTarget(nTargetArea);

    xpp::dbSelectArea(restore.sourceArea());
    CopyStep step(aFieldPos, &aBadRecords, lStopOnError, restore.sourceArea(), nTargetArea);
    step.findRaw();
    xpp::dbEval(xpp::makeBlock([&step](std::span<const xpp::Value>) -> xpp::Value {
                    step();
                    return xpp::Value(true);
                }),
                bFor, bWhile, nNext, nRecord, lRest);
    restore.closeTarget();
    return aBadRecords;
}

bool TableFileOpen(const std::string& cFile) {
    const std::string path = xpp::findFile(xpp::normalizePath(cFile));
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
