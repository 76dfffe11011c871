#include "app/tableeditor/dictionary/apply_change.h"

#include <utility>

#include <optional>
#include "app/common/progress_bar.h"
#include "app/common/utilities.h"
#include "app/tableeditor/dictionary/apply_import.h"
#include "app/tableeditor/dictionary/apply_indexes.h"
#include "app/tableeditor/dictionary/apply_paths.h"

#include "platform/dbe/dbe.h"
#include "platform/dbe/file_copy.h"
#include "platform/dbe/table_code_page.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/file_io.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/path.h"
#include "platform/sys/whole_file_lock.h"
#include "platform/value/text.h"

namespace zy {

namespace {

using xpp::Value;

constexpr int kSharingViolation = 32;

std::string code() {
    return Ntrim(Value(xpp::fError()));
}

Value StructureRows(const std::vector<ApplyField>& fields) {
    Value rows = Value::array();
    for (const ApplyField& f : fields)
        rows.arr()->push_back(Value::array({Value(f.name), Value(f.type), Value(f.len), Value(f.dec)}));
    return rows;
}

bool SameName(const std::string& a, const std::string& b) {
    return xpp::upper(a) == xpp::upper(b);
}

// `paths` without the empty ones and without repeats (letter case aside), in their order.
std::vector<std::string> Distinct(const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    for (const std::string& p : paths) {
        if (p.empty()) continue;
        bool seen = false;
        for (const std::string& o : out) seen = seen || SameName(o, p);
        if (!seen) out.push_back(p);
    }
    return out;
}

bool IsMemoPath(const std::string& file, const std::string& path) {
    for (const std::string& memo : MemoPaths(file))
        if (SameName(memo, path)) return true;
    return false;
}

// What the user is told when erasing (here: moving aside) `path`, a file of the table `file`, fails.
std::string DeletionError(const std::string& file, const std::string& path) {
    if (IsMemoPath(file, path))
        return xpp::shownDiskName(xpp::left(path, long(path.size()) - 3)) + xpp::upper(xpp::right(path, 3)) +
               " file deletion error ";
    return xpp::shownDiskName(path) + " deletion error ";
}

// Erases each of `paths` that exists; answers what would not go.
std::vector<std::string> EraseAll(const std::vector<std::string>& paths) {
    std::vector<std::string> failures;
    for (const std::string& path : paths)
        if (const std::string onDisk = ExistingFile(path); !onDisk.empty() && xpp::fErase(onDisk) == -1)
            failures.push_back(xpp::shownDiskName(onDisk) + " deletion error " + code() + " occured");
    return failures;
}

// The first of `names` that exists, told as left from an earlier run; "" when none does.
std::string LeftOverNote(const std::vector<std::string>& names, const std::string& file) {
    for (const std::string& name : names) {
        const std::string onDisk = ExistingFile(name);
        if (onDisk.empty()) continue;
        const std::string why = " is left from an earlier run and may hold the only copy of its data: ";
        return xpp::shownDiskName(onDisk) + why + xpp::shownDiskName(file) + " is not changed";
    }
    return {};
}

void Append(std::vector<std::string>& to, std::vector<std::string> more) {
    for (std::string& s : more) to.push_back(std::move(s));
}

// The first `n` bytes of `path` ("" when it cannot be read).
std::string FirstBytes(const std::string& path, std::int64_t n) {
    const int h = xpp::fOpen(path, xpp::FO_READ | xpp::FO_SHARED);
    if (h == -1) return {};
    std::string bytes;
    const std::int64_t got = xpp::fRead(h, bytes, n);
    xpp::fClose(h);
    bytes.resize(std::size_t(got > 0 ? got : 0));
    return bytes;
}

}  // namespace

// --- TableReplace

TableReplace::TableReplace(const ApplyTableDef& def, std::string file, std::string engine,
                           std::vector<std::string> bags, bool existing, std::shared_ptr<ProgressBar> bar)
    : def_(def),
      file_(std::move(file)),
      engine_(std::move(engine)),
      bags_(std::move(bags)),
      existing_(existing),
      bar_(std::move(bar)),
      temp_(TempTableName(file_)) {
    for (const std::string& bag : bags_) stagedBags_.push_back(TempTableName(bag));
}

TableReplace::~TableReplace() {
    putBack();
}

std::string TableReplace::leftOver() const {
    std::vector<std::string> names = {temp_};
    for (const std::string& memo : MemoPaths(temp_)) names.push_back(memo);
    for (const std::string& staged : Distinct(stagedBags_)) names.push_back(staged);
    for (const std::string& original : originals_) names.push_back(SetAsideName(original));
    return LeftOverNote(names, file_);
}

std::string TableReplace::held() const {
    for (const std::string& path : originals_)
        if (xpp::WholeFileLock(path, true).refused())
            return DeletionError(file_, path) + Ntrim(Value(kSharingViolation)) + " occured";
    return {};
}

// The new table, its memo files and its orders under their temporary names; "" when all are there.
std::string TableReplace::make(std::uint32_t records, const ApplyKept& kept) {
    // A table rebuilt declares the code page of the original, its ".cpg" file included while the records are
    // copied, so that their text goes over as it is stored; the original's ".cpg" file then stays beside it.
    // A Visual FoxPro table stays one; its index files are built below.
    if (existing_) {
        xpp::TableForm form = kept.form;
        form.codePage = xpp::codePageMarkOf(file_);
        form.structuralIndex = false;
        xpp::dbCreate(temp_, StructureRows(def_.fields), engine_, form);
    } else {
        xpp::dbCreate(temp_, StructureRows(def_.fields), engine_);
    }
    if (!xpp::file(temp_)) return "Temporary file creation error";
    if (existing_) {
        if (bar_) {
            bar_->minimum(Value(1));
            bar_->maximum(Value(double(records)));
            bar_->current(Value(1));
            bar_->show();
        }
        if (!ImportForApply(file_, temp_, engine_, records, kept.counters, bar_))
            return "Not every record of " + xpp::shownDiskName(file_) + " could be copied into " +
                   xpp::shownDiskName(temp_) + ": " + xpp::shownDiskName(file_) + " is not changed";
    }
    if (const auto left = EraseAll({xpp::cpgPathFor(temp_)}); !left.empty()) return left.front();
    if (def_.indexes.empty()) return {};
    const ApplyBuild build =
        BuildApplyIndexes(xpp::resolvePath(temp_), file_, engine_, def_.indexes, stagedBags_, bar_);
    return build.failure;
}

// The originals aside, the new table, its memo files and its index files in their place.
std::string TableReplace::moveIn() {
    for (const std::string& original : originals_)
        if (std::string failure =
                moves_.move(original, SetAsideName(original), DeletionError(file_, original));
            !failure.empty())
            return failure;
    if (std::string failure = moves_.move(xpp::resolvePath(temp_), file_, "File rename error ");
        !failure.empty())
        return failure;
    const std::vector<std::string> memos = MemoPaths(file_);
    const std::vector<std::string> tempMemos = MemoPaths(temp_);
    for (std::size_t i = 0; i < tempMemos.size(); ++i) {
        if (!xpp::file(tempMemos[i])) continue;
        const std::string from = xpp::resolvePath(tempMemos[i]);
        // The memo keeps the spelling of the original's when there was one.
        std::string to = ApplyStem(file_) + xpp::extOf(from);
        for (const std::string& original : originals_)
            if (SameName(original, memos[i])) to = original;
        if (std::string failure = moves_.move(from, to, "Memo file rename error "); !failure.empty())
            return failure;
    }
    std::vector<std::string> placed;
    for (std::size_t i = 0; i < bags_.size(); ++i) {
        bool done = false;
        for (const std::string& p : placed) done = done || SameName(p, bags_[i]);
        if (done || !xpp::file(stagedBags_[i])) continue;
        placed.push_back(bags_[i]);
        if (std::string failure =
                moves_.move(xpp::resolvePath(stagedBags_[i]), bags_[i], "Index file rename error ");
            !failure.empty())
            return failure;
    }
    movedIn_ = true;
    return {};
}

// Removes the temporary files this run made; answers what would not go.
std::vector<std::string> TableReplace::removeMade() {
    if (!made_) return {};
    made_ = false;
    std::vector<std::string> temps = {temp_, xpp::cpgPathFor(temp_)};
    for (const std::string& memo : MemoPaths(temp_)) temps.push_back(memo);
    for (const std::string& staged : Distinct(stagedBags_)) temps.push_back(staged);
    return EraseAll(temps);
}

ApplyTableResult TableReplace::run(std::uint32_t records, const ApplyKept& kept) {
    if (existing_) originals_.push_back(file_);
    // Only this table's own files: one whose stem differs in letter case belongs to another table.
    for (const std::string& memo : MemoPaths(file_))
        if (std::string onDisk = ExistingFile(memo); !onDisk.empty()) originals_.push_back(std::move(onDisk));
    // The index files that would open with the new table by themselves, or that it gets: the originals of
    // that name are stale.
    std::vector<std::string> indexes = {OwnIndexPath(file_, engine_)};
    for (const std::string& bag : bags_) indexes.push_back(bag);
    for (const std::string& index : Distinct(indexes))
        if (std::string onDisk = ExistingFile(index); !onDisk.empty())
            originals_.push_back(std::move(onDisk));
    if (std::string note = leftOver(); !note.empty()) return {ApplyOutcome::Skipped, false, {note}};
    if (std::string note = held(); !note.empty()) return {ApplyOutcome::Stopped, false, {note}};
    // No temporary file stood there (leftOver): whatever stands under those names from here on is this run's.
    made_ = true;
    std::string failure = make(records, kept);
    if (failure.empty()) failure = moveIn();
    if (!failure.empty()) {
        ApplyTableResult stopped{ApplyOutcome::Stopped, false, {failure}};
        Append(stopped.notes, putBack());
        return stopped;
    }
    return {existing_ ? ApplyOutcome::Rebuilt : ApplyOutcome::Created, !def_.indexes.empty(), {}};
}

std::vector<std::string> TableReplace::putBack() {
    movedIn_ = false;
    std::vector<std::string> failures = moves_.undo();
    Append(failures, removeMade());
    return failures;
}

std::vector<std::string> TableReplace::keep() {
    if (!movedIn_) return {};
    movedIn_ = false;
    moves_.keep();
    made_ = false;
    std::vector<std::string> asides;
    for (const std::string& original : originals_) asides.push_back(SetAsideName(original));
    return EraseAll(asides);
}

// --- IndexAddition

IndexAddition::IndexAddition(const ApplyTableDef& def, std::string file, std::string engine,
                             std::vector<std::string> bags, std::shared_ptr<ProgressBar> bar)
    : def_(def),
      file_(std::move(file)),
      engine_(std::move(engine)),
      bags_(std::move(bags)),
      bar_(std::move(bar)) {}

IndexAddition::~IndexAddition() {
    putBack();
}

ApplyTableResult IndexAddition::run() {
    std::vector<std::string> existing;
    for (const std::string& bag : Distinct(bags_)) {
        if (std::string onDisk = ExistingFile(bag); !onDisk.empty())
            existing.push_back(std::move(onDisk));
        else
            added_.push_back(bag);
    }
    std::vector<std::string> asides;
    for (const std::string& bag : existing) asides.push_back(SetAsideName(bag));
    if (std::string note = LeftOverNote(asides, file_); !note.empty()) {
        added_.clear();
        return {ApplyOutcome::Skipped, false, {note}};
    }
    header_ = FirstBytes(file_, 32);
    pending_ = true;
    for (const std::string& bag : existing) {
        copying_ = bag;
        xpp::copyFileOver(bag, SetAsideName(bag), "APPLY", false);
        copied_.push_back(bag);
        copying_.clear();
    }
    const ApplyBuild build = BuildApplyIndexes(file_, file_, engine_, def_.indexes, bags_, bar_);
    if (!build.opened || !build.failure.empty()) {
        ApplyTableResult result{
            build.opened ? ApplyOutcome::Stopped : ApplyOutcome::Kept, false, {build.failure}};
        Append(result.notes, putBack());
        return result;
    }
    return {ApplyOutcome::Kept, true, {}};
}

std::vector<std::string> IndexAddition::putBack() {
    if (!pending_) return {};
    pending_ = false;
    std::vector<std::string> failures = EraseAll(added_);
    if (!copying_.empty()) Append(failures, EraseAll({SetAsideName(copying_)}));
    for (const std::string& bag : copied_) {
        if (xpp::fErase(bag) == -1 || xpp::fRename(SetAsideName(bag), bag) == -1)
            failures.push_back("Couldn't put " + xpp::shownDiskName(bag) + " back, it was left as " +
                               xpp::shownDiskName(SetAsideName(bag)) + " (error " + code() + ")");
    }
    // A new compound index file of the table's own name marks the table's header: that goes back too.
    if (header_.size() == 32 && FirstBytes(file_, 32) != header_) {
        const int h = xpp::fOpen(file_, xpp::FO_READWRITE | xpp::FO_SHARED);
        if (h == -1 || xpp::fWrite(h, header_) != 32)
            failures.push_back("Couldn't put the header of " + xpp::shownDiskName(file_) + " back (error " +
                               code() + ")");
        if (h != -1) xpp::fClose(h);
    }
    return failures;
}

std::vector<std::string> IndexAddition::keep() {
    if (!pending_) return {};
    pending_ = false;
    std::vector<std::string> asides;
    for (const std::string& bag : copied_) asides.push_back(SetAsideName(bag));
    return EraseAll(asides);
}

}  // namespace zy
