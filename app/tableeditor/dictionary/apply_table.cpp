/*
 * Decides for each table of a run whether it is created, rebuilt, given its orders or left alone,
 * and keeps every change revocable until the run ends. apply() checks the name and turns errors
 * into a Stopped result, while applyIn() compares the definition with the disk and hands the work
 * to a TableReplace or IndexAddition. These objects gather in changes_, which the methods share:
 * finish() makes them final, putBackAll() undoes them. ApplyToTable wraps one table in a run of
 * its own.
 */
#include "app/tableeditor/dictionary/apply_table.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/common/area_scope.h"
#include "app/tableeditor/dictionary/apply_errors.h"
#include "app/tableeditor/dictionary/apply_indexes.h"
#include "app/tableeditor/dictionary/apply_open.h"
#include "app/tableeditor/dictionary/apply_paths.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/scan_watch.h"
#include "platform/dbe/table_path.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/error.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/path.h"
#include "platform/value/text.h"

namespace zy {

namespace {

using xpp::Value;

// Same number of fields, and field by field in order: trimmed names exactly equal (letter case counts),
// type letters, lengths and decimals equal.
bool SameStructure(const std::vector<ApplyField>& wanted, const Value& present) {
    // Each row of dbStruct is name, type, length, decimals. A stored field CODE C 10 0 against a
    // present CODE C 8 0 differs in the length, so the table is rebuilt.
    const auto& rows = *present.arr();
    if (rows.size() != wanted.size()) return false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = *rows[i].arr();
        const ApplyField& f = wanted[i];
        if (xpp::alltrim(row[0].str()) != xpp::alltrim(f.name) || row[1].str() != f.type ||
            int(row[2].num()) != f.len || int(row[3].num()) != f.dec)
            return false;
    }
    return true;
}

// What is read from the existing table before it is touched; applyIn passes the count and `kept`
// on to TableReplace::run.
struct Present {
    Value structure;
    std::uint32_t records = 0;
    ApplyKept kept;
};

// The table's structure and record count, read through a shared open; nothing when it did not open, with
// `failure` saying why.
std::optional<Present> ReadPresent(const std::string& file, const std::string& engine, std::string& failure) {
    if (!OpenApplyTable(file, false, engine, failure)) return std::nullopt;
    ApplyAreaGuard area;
    Present p{xpp::dbStruct(), xpp::lastRec(), {xpp::dbTableForm(), xpp::dbCounters()}};
    // The area must be closed before the table is changed: OpenApplyTable refuses a file that this
    // thread still has open.
    area.close();
    return p;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

constexpr const char* kPutBack = " Every table of this run is as it was.";

}  // namespace

ApplyRun::ApplyRun(std::string applyDir, std::shared_ptr<ProgressBar> records)
    : applyDir_(std::move(applyDir)), records_(std::move(records)) {}

ApplyRun::~ApplyRun() {
    // After finish() or a stop changes_ is empty and this does nothing.
    putBackAll();
}

std::vector<std::string> ApplyRun::putBackAll() {
    std::vector<std::string> failures;
    // Newest change first, so that each one finds the files as it left them.
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) Append(failures, (*it)->putBack());
    changes_.clear();
    return failures;
}

std::vector<std::string> ApplyRun::finish() {
    std::vector<std::string> failures;
    for (const auto& change : changes_) Append(failures, change->keep());
    changes_.clear();
    return failures;
}

ApplyTableResult ApplyRun::applyIn(const ApplyTableDef& def, const std::string& name) {
    const std::string engine = xpp::alltrim(def.engine);
    std::string file = ApplyJoin(applyDir_, name);
    // Each order's index file: an existing one as spelled on disk, a new one as the definition names it.
    std::vector<std::string> bags;
    // All index names are resolved before anything is changed, so one unusable name skips the
    // table while it is still untouched. `bags` keeps the order of def.indexes, which
    // BuildApplyIndexes relies on when it pairs them by position.
    for (const ApplyIndex& index : def.indexes) {
        const std::string path = ApplyIndexPath(applyDir_, index);
        if (path.empty())
            return {ApplyOutcome::Skipped,
                    false,
                    {"Index file " + xpp::alltrim(index.indexName) + " is not a file of " +
                     xpp::shownDiskName(applyDir_) + ": " + xpp::shownDiskName(file) + " is not changed"}};
        bags.push_back(xpp::creationPath(path));
    }
    ApplyTableResult result;
    bool lOk = true;
    // The table of that very name (a name without lower-case letters: in any letter case); a table whose
    // name differs only in letter case is another table, left alone.
    if (const std::string onDisk = xpp::creationPath(file); xpp::fileExists(onDisk)) {
        file = onDisk;
        std::string failure;
        const std::optional<Present> present = ReadPresent(file, engine, failure);
        // A table that does not open leaves a note and lOk true; whether orders are added is then
        // decided by the index file test below.
        if (!present) result.notes.push_back(failure);
        if (present && !SameStructure(def.fields, present->structure)) {
            lOk = false;
            if (def.fields.empty()) {
                result.notes.push_back("No structure for file " + xpp::shownDiskName(file));
            } else {
                auto change = std::make_unique<TableReplace>(def, file, engine, bags, true, records_);
                TableReplace& replace = *change;
                // The change is recorded before it runs: if run() is left by a break, putBackAll()
                // still finds it. The reference stays good because the move passes on the pointer,
                // not the object.
                changes_.push_back(std::move(change));
                return replace.run(present->records, present->kept);
            }
        }
    } else {
        if (def.fields.empty())
            return {ApplyOutcome::Skipped, false, {"No structure for file " + xpp::shownDiskName(file)}};
        auto change = std::make_unique<TableReplace>(def, file, engine, bags, false, records_);
        TableReplace& replace = *change;
        changes_.push_back(std::move(change));
        // A new table has no records to bring over, so the expected count is 0.
        return replace.run(0);
    }
    // Reaching this with lOk false means the definition holds no fields, and then the orders are
    // built even if their file exists. Otherwise an existing first index file, say CUST.CDX, ends
    // the work here; the other files are not looked at. The empty test comes first because front()
    // needs an entry.
    if (def.indexes.empty() || (lOk && xpp::fileExists(bags.front()))) return result;
    auto change = std::make_unique<IndexAddition>(def, file, engine, bags, records_);
    IndexAddition& addition = *change;
    changes_.push_back(std::move(change));
    ApplyTableResult built = addition.run();
    // Earlier notes come first: the new ones are appended to them and the whole list goes back
    // into `built`, whose outcome counts.
    Append(result.notes, built.notes);
    built.notes = std::move(result.notes);
    return built;
}

ApplyTableResult ApplyRun::apply(const ApplyTableDef& def) {
    const std::string name = xpp::alltrim(def.fileName);
    if (!IsPlainFileName(name))
        return {ApplyOutcome::Skipped,
                false,
                {"File name " + name + " is not a file of " + xpp::shownDiskName(applyDir_) +
                 ": the table is skipped"}};
    AreaScope keepArea(xpp::select());
    const std::string file = ApplyJoin(applyDir_, name);
    ApplyTableResult result;
    std::string stopped;
    {
        // Declared outside the try so that the handlers can still ask it for the caught error, and
        // gone before putBackAll() runs below.
        ApplyErrorCatch errors;
        try {
            result = applyIn(def, name);
        } catch (const xpp::BreakException&) {
            // An error the handler was asked about has been shown by it; any other one is told here.
            const xpp::ErrorRef e = errors.caught();
            stopped = e ? ApplyErrorText(file, *e) + ". The run stopped there."
                        : xpp::shownDiskName(file) + ": the run was broken off.";
        } catch (const xpp::ScanStopped&) {
            // The user stopped the copy or a build (the thread's watch): the run ends there.
            stopped = "Stopped at " + xpp::shownDiskName(file) + ".";
        } catch (const std::exception& e) {
            stopped = "Error applying the dictionary to " + name + ": (" + e.what() + ").";
        }
    }
    if (!stopped.empty()) result = {ApplyOutcome::Stopped, false, {stopped + kPutBack}};
    // Both kinds of stop meet here, one reported by applyIn and one caught above. If the third
    // table stops, the changes of the first two are taken back too.
    if (result.outcome == ApplyOutcome::Stopped) Append(result.notes, putBackAll());
    return result;
}

ApplyTableResult ApplyToTable(const ApplyTableDef& def, std::string_view applyDir,
                              const std::shared_ptr<ProgressBar>& records) {
    ApplyRun run{std::string(applyDir), records};
    ApplyTableResult result = run.apply(def);
    // A stopped run has already emptied changes_, so only other outcomes are made final.
    if (result.outcome != ApplyOutcome::Stopped) Append(result.notes, run.finish());
    return result;
}

}  // namespace zy
