#include "app/tableeditor/dictionary/apply_table.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app/common/area_scope.h"
#include "app/common/message_boxes.h"
#include "app/common/progress_bar.h"
#include "app/common/utilities.h"
#include "app/tableeditor/dictionary/apply_file_moves.h"
#include "app/tableeditor/dictionary/apply_import.h"
#include "app/tableeditor/dictionary/apply_indexes.h"
#include "app/tableeditor/dictionary/apply_open.h"
#include "app/tableeditor/dictionary/apply_paths.h"
#include "platform/dbe/dbe.h"
#include "platform/sys/error.h"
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

// Same number of fields, and field by field in order: trimmed names exactly equal (letter case counts),
// type letters, lengths and decimals equal.
bool SameStructure(const std::vector<ApplyField>& wanted, const Value& present) {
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

struct Present {
    Value structure;
    std::uint32_t records = 0;
};

// The table's structure and record count, read through a shared open; nothing when it did not open (the
// user has been told).
std::optional<Present> ReadPresent(const std::string& file, const std::string& engine) {
    if (!OpenApplyTable(file, false, engine)) return std::nullopt;
    ApplyAreaGuard area;
    Present p{xpp::dbStruct(), xpp::lastRec()};
    area.close();
    return p;
}

// The index files of the table that a new build makes stale: its own (opened with it by itself) and those
// its definitions name, each once, as spelled on disk when it exists.
std::vector<std::string> IndexFiles(const std::string& file, const std::string& engine,
                                    std::string_view applyDir, const std::vector<ApplyIndex>& indexes) {
    std::vector<std::string> paths;
    auto add = [&paths](const std::string& path) {
        if (path.empty()) return;
        const std::string resolved = xpp::resolvePath(path);
        for (const std::string& p : paths)
            if (xpp::upper(p) == xpp::upper(resolved)) return;
        paths.push_back(resolved);
    };
    add(OwnIndexPath(file, engine));
    for (const ApplyIndex& index : indexes) add(ApplyIndexPath(applyDir, index));
    return paths;
}

bool IsMemoPath(const std::string& file, const std::string& path) {
    for (const std::string& memo : MemoPaths(file))
        if (xpp::upper(memo) == xpp::upper(path)) return true;
    return false;
}

// What the user is told when erasing (here: moving aside) `path`, a file of the table `file`, fails.
std::string DeletionError(const std::string& file, const std::string& path) {
    if (IsMemoPath(file, path))
        return xpp::left(path, long(path.size()) - 3) + xpp::upper(xpp::right(path, 3)) +
               " file deletion error ";
    return path + " deletion error ";
}

// Erases each of `paths` that exists; false after telling the user of the first that will not go.
bool EraseAll(const std::vector<std::string>& paths, const std::string& file) {
    for (const std::string& path : paths) {
        if (!xpp::file(path)) continue;
        if (xpp::fErase(path) == -1) {
            Errm(DeletionError(file, path) + code() + " occured");
            return false;
        }
    }
    return true;
}

// The rebuild of an existing table whose structure differs.
class Rebuild {
  public:
    Rebuild(const ApplyTableDef& def, std::string file, std::string engine, std::string_view applyDir,
            const std::shared_ptr<ProgressBar>& bar)
        : def_(def),
          file_(std::move(file)),
          engine_(std::move(engine)),
          applyDir_(applyDir),
          bar_(bar),
          temp_(TempTableName(file_)) {}

    ApplyTableResult run(std::uint32_t records) {
        originals_ = {file_};
        for (const std::string& memo : MemoPaths(file_))
            if (xpp::file(memo)) originals_.push_back(xpp::resolvePath(memo));
        for (const std::string& index : IndexFiles(file_, engine_, applyDir_, def_.indexes))
            if (xpp::file(index)) originals_.push_back(index);
        if (leftOver()) return {ApplyOutcome::Skipped};
        if (held()) return {ApplyOutcome::Stopped};
        try {
            return replace(records);
        } catch (...) {
            putBack();
            throw;
        }
    }

  private:
    // A temporary table or a set-aside original that an earlier run left may be the only copy of the data.
    bool leftOver() const {
        std::vector<std::string> names = {temp_};
        for (const std::string& memo : MemoPaths(temp_)) names.push_back(memo);
        for (const std::string& original : originals_) names.push_back(SetAsideName(original));
        for (const std::string& name : names) {
            if (!xpp::file(name)) continue;
            const std::string why = " is left from an earlier run and may hold the only copy of its data: ";
            Errm(xpp::resolvePath(name) + why + file_ + " is not changed");
            return true;
        }
        return false;
    }

    // Whether a file that the rebuild replaces is open in any work area or program; the user is told as
    // its erase would tell.
    bool held() const {
        for (const std::string& path : originals_) {
            if (!xpp::WholeFileLock(path, true).refused()) continue;
            Errm(DeletionError(file_, path) + Ntrim(Value(kSharingViolation)) + " occured");
            return true;
        }
        return false;
    }

    ApplyTableResult replace(std::uint32_t records) {
        // No temporary file stood there (leftOver): whatever the create leaves is this run's.
        made_ = true;
        xpp::dbCreate(temp_, StructureRows(def_.fields), engine_);
        if (!xpp::file(temp_)) {
            Errm("Temporary file creation error");
            return {ApplyOutcome::Stopped};
        }
        if (bar_) {
            bar_->minimum(Value(1));
            bar_->maximum(Value(double(records)));
            bar_->current(Value(1));
            bar_->show();
        }
        if (!ImportForApply(file_, temp_, engine_, records, bar_)) {
            putBack();
            Errm("Not every record of " + file_ + " could be copied into " + temp_ + ": " + file_ +
                 " is not changed");
            return {ApplyOutcome::Stopped};
        }
        if (!moveIn()) {
            putBack();
            return {ApplyOutcome::Stopped};
        }
        bool indexed = false;
        if (!def_.indexes.empty()) {
            if (!BuildApplyIndexes(file_, engine_, applyDir_, def_.indexes, bar_)) {
                putBack();
                return {ApplyOutcome::Stopped};
            }
            indexed = true;
        }
        moves_.keep();
        for (const std::string& original : originals_) {
            const std::string aside = SetAsideName(original);
            if (xpp::fErase(aside) == -1) Errm(aside + " deletion error " + code() + " occured");
        }
        return {ApplyOutcome::Rebuilt, indexed};
    }

    // The originals aside, the new table and its memo files in their place.
    bool moveIn() {
        for (const std::string& original : originals_)
            if (!moves_.move(original, SetAsideName(original), DeletionError(file_, original))) return false;
        if (!moves_.move(xpp::resolvePath(temp_), file_, "File rename error ")) return false;
        const std::vector<std::string> memos = MemoPaths(file_);
        const std::vector<std::string> tempMemos = MemoPaths(temp_);
        for (std::size_t i = 0; i < tempMemos.size(); ++i) {
            if (!xpp::file(tempMemos[i])) continue;
            const std::string from = xpp::resolvePath(tempMemos[i]);
            // The memo keeps the spelling of the original's when there was one.
            std::string to = ApplyStem(file_) + xpp::extOf(from);
            for (const std::string& original : originals_)
                if (xpp::upper(original) == xpp::upper(memos[i])) to = original;
            if (!moves_.move(from, to, "Memo file rename error ")) return false;
        }
        movedIn_ = true;
        return true;
    }

    // Everything back as it was: orders built meanwhile erased, the new files back under the temporary
    // names and the originals under theirs, then the temporary table removed.
    void putBack() {
        if (!made_) return;
        made_ = false;
        if (movedIn_) {
            // The originals stand aside: what stands under an index file's name now was built by this run.
            for (const std::string& index : IndexFiles(file_, engine_, applyDir_, def_.indexes))
                if (xpp::file(index)) xpp::fErase(index);
        }
        if (!moves_.undo()) return;
        std::vector<std::string> temps = {temp_};
        for (const std::string& memo : MemoPaths(temp_)) temps.push_back(memo);
        for (const std::string& temp : temps)
            if (xpp::file(temp) && xpp::fErase(temp) == -1)
                Errm(xpp::resolvePath(temp) + " deletion error " + code() + " occured");
    }

    const ApplyTableDef& def_;
    const std::string file_;
    const std::string engine_;
    const std::string applyDir_;
    const std::shared_ptr<ProgressBar> bar_;
    const std::string temp_;
    std::vector<std::string> originals_;
    ApplyFileMoves moves_;
    bool made_ = false;     // the temporary table is this run's
    bool movedIn_ = false;  // the originals stand aside and the new files under their names
};

ApplyTableResult ApplyIn(const ApplyTableDef& def, std::string_view applyDir, const std::string& name,
                         const std::shared_ptr<ProgressBar>& bar) {
    const std::string engine = xpp::alltrim(def.engine);
    std::string file = ApplyJoin(applyDir, name);
    bool lOk = true;
    ApplyOutcome outcome = ApplyOutcome::Kept;
    if (xpp::file(file)) {
        file = xpp::resolvePath(file);
        const std::optional<Present> present = ReadPresent(file, engine);
        if (present && !SameStructure(def.fields, present->structure)) {
            lOk = false;
            if (def.fields.empty()) {
                Errm("No structure for file " + file);
            } else {
                return Rebuild(def, file, engine, applyDir, bar).run(present->records);
            }
        }
    } else {
        lOk = false;
        if (def.fields.empty()) {
            Errm("No structure for file " + file);
        } else {
            // Index files of an earlier table of that name would open with the new one.
            if (!EraseAll(IndexFiles(file, engine, applyDir, def.indexes), file))
                return {ApplyOutcome::Stopped};
            xpp::dbCreate(file, StructureRows(def.fields), engine);
            outcome = ApplyOutcome::Created;
        }
    }
    if (def.indexes.empty()) return {outcome};
    const std::string first = ApplyIndexPath(applyDir, def.indexes.front());
    if (lOk && !first.empty() && xpp::file(first)) return {outcome};
    return {outcome, BuildApplyIndexes(file, engine, applyDir, def.indexes, bar)};
}

}  // namespace

ApplyTableResult ApplyToTable(const ApplyTableDef& def, std::string_view applyDir,
                              const std::shared_ptr<ProgressBar>& records) {
    const std::string name = xpp::alltrim(def.fileName);
    if (!IsPlainFileName(name)) {
        Errm("File name " + name + " is not a file of " + std::string(applyDir) + ": the table is skipped");
        return {ApplyOutcome::Skipped};
    }
    AreaScope keepArea(xpp::select());
    try {
        return ApplyIn(def, applyDir, name, records);
    } catch (const xpp::BreakException&) {
        // The handler has shown the error; the table is as it was.
        return {ApplyOutcome::Stopped};
    } catch (const std::exception& e) {
        Errm("Error applying the dictionary to " + name + ": (" + e.what() + ")");
        return {ApplyOutcome::Stopped};
    }
}

}  // namespace zy
