// "Modify": the focused table rebuilt with the structure editor's rows, its records carried over.
//
// The new table is built beside the old one under a temporary name. The old files are then renamed to
// backups and the new ones put in their place; only when the table has reopened in its window's area and
// its orders are rebuilt are the backups erased. Any failure on the way puts the old files back, so the
// table is never left half replaced.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/common/damaged_file.h"
#include "app/common/error_text.h"
#include "app/common/expression_test.h"
#include "app/common/message_boxes.h"
#include "app/common/net_use.h"
#include "app/common/utilities.h"
#include "app/tableeditor/browse/create_modify.h"
#include "app/tableeditor/browse/edit_browse.h"
#include "app/tableeditor/browse/structure_editor.h"
#include "app/tableeditor/core/focus_browse.h"
#include "app/tableeditor/core/table_reopen.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/import_export.h"
#include "platform/dbe/memo_error.h"
#include "platform/dbe/order_functions.h"
#include "platform/dbe/vfp_values.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/error.h"
#include "platform/sys/file_io.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/hold_errors.h"
#include "platform/sys/path.h"
#include "platform/sys/release_at_end.h"
#include "platform/sys/settings.h"
#include "platform/value/text.h"

namespace zy {

namespace {

// Memo and structure files that go with a table file of the same base name, and the file naming the code
// page of its text.
constexpr const char* kCompanionExts[] = {".dbt", ".fpt", ".sdt", ".dst", ".cpg"};
const std::string kUntouched = "Couldn't alter structure, original file untouched. Error: (";

std::string code() {
    return Ntrim(xpp::Value(xpp::fError()));
}

// The file name without its extension (the part from the last "." of the name, not of the folder).
std::string stemOf(const std::string& file) {
    const std::string base = xpp::baseName(file);
    const auto dot = base.rfind('.');
    return xpp::dirOf(file) + (dot == std::string::npos ? base : base.substr(0, dot));
}

// The companion files of `file` that exist, as they are spelled on disk.
std::vector<std::string> companionsOf(const std::string& file) {
    std::vector<std::string> found;
    for (const char* ext : kCompanionExts)
        if (const std::string name = stemOf(file) + ext; xpp::file(name))
            found.push_back(xpp::resolvePath(name));
    return found;
}

// A path (as the file system spells it) in a message, as the user reads the name.
std::string Shown(const std::string& path) {
    return xpp::shownDiskName(path);
}

// A failure that has been told to the user: the operation ends and undoes what it did.
struct Told {};

// Renames that can be taken back, last first.
class Renames {
  public:
    void move(const std::string& from, const std::string& to, const std::string& failure) {
        if (xpp::fRename(from, to) == -1) {
            Errm(failure + code() + " occured");
            throw Told{};
        }
        done_.push_back({from, to});
    }
    // Puts every renamed file back under its old name; false when one of them cannot go back.
    bool undo() {
        bool ok = true;
        while (!done_.empty()) {
            if (xpp::fRename(done_.back().to, done_.back().from) == -1) ok = false;
            done_.pop_back();
        }
        return ok;
    }
    void forget() { done_.clear(); }

  private:
    struct Step {
        std::string from, to;
    };
    std::vector<Step> done_;
};

struct Target {
    std::shared_ptr<XbpBrowseDialog> win;
    std::shared_ptr<xpp::XbpBrowse> browse;
    std::string file, temp, engine;
    OpenTable open;                           // how the window holds the table: it comes back the same way
    std::vector<xpp::FieldCounter> counters;  // the table's autoincrement fields: the new table keeps them
    // The table's record being copied (0: none yet): a value that does not fit names it.
    std::shared_ptr<std::uint32_t> copying = std::make_shared<std::uint32_t>(0);
};

// Where a copy failed, for the user: " on record <n>, field <name>" when a field's value did not fit the
// new structure; ": Can't write <file>: <reason>" when the system refused a write; ": The memo in field
// <name> of record <n> of <table> is damaged: ..." when the table holds a damaged memo; "" otherwise.
std::string WhereCopyFailed(const Target& t, const xpp::Error* e) {
    if (e && RefusedWrite(*e)) return ": " + RefusedWriteCause(*e);
    if (const auto place = e ? xpp::damagedMemoPlace(*e) : std::nullopt)
        return ": " + DamagedMemoCause(*e, place->table, place->record, place->field);
    if (!e || *t.copying == 0) return {};
    if (e->genCode != xpp::XPP_ERR_FIELD_LEN && e->genCode != xpp::XPP_ERR_FIELD_TYPE) return {};
    std::string where = " on record " + std::to_string(*t.copying);
    if (e->args.isArray() && !e->args.arr()->empty() && e->args.arr()->front().isString())
        where += ", field " + xpp::rtrim(e->args.arr()->front().str());
    return where;
}

// Opens the table again in the window's own area under its own alias and mode, with every order file it had
// open and the same controlling order. False when the open was refused.
bool Reopen(const Target& t) {
    return ReopenTable(t.open, !t.open.shared);
}

void EraseTemporary(const Target& t) {
    for (const auto& name : companionsOf(t.temp)) xpp::fErase(name);
    if (xpp::file(t.temp)) xpp::fErase(xpp::resolvePath(t.temp));
}

// The window's browse with one column per field of the (current) table, the deleted-record stack empty.
void Rebrowse(const Target& t) {
    t.win->RegisterAgain();
    auto& b = *t.browse;
    b.cargo = xpp::Value::array();
    for (int n = b.colCount(); n >= 2; --n) b.delColumn(n);
    for (int x = 1; x <= xpp::fCount(); ++x) AddFieldColumn(x, t.browse);
    b.refreshAll().forceStable();
}

// Fills the temporary table from the table: every record, deleted ones with their marks.
void Import(const Target& t, const std::shared_ptr<ProgressBar>& bar) {
    const xpp::Value hidden = xpp::set(xpp::SET_DELETED);
    xpp::set(xpp::SET_DELETED, xpp::Value("OFF"));
    const xpp::ReleaseAtEnd restore([hidden, bar] {
        xpp::set(xpp::SET_DELETED, hidden);
        if (bar) bar->hide();
    });
    if (bar) bar->show();
    const xpp::Value forBlock = xpp::makeBlock([bar, copying = t.copying](std::span<const xpp::Value>) {
        if (bar) bar->increment();
        *copying = xpp::recNo();  // the FOR is asked on the record about to be copied
        return xpp::Value(true);
    });
    xpp::dbImport(t.file, {}, forBlock, {}, {}, {}, {}, t.engine);
    // The records kept their numbers: the counters go on from where the table's did.
    xpp::dbKeepCounters(t.counters);
}

// Steps after the table's area was closed; the originals are in place again when it throws, unless
// `renames` could not put them back.
void Rebuild(const Target& t, const std::shared_ptr<ProgressBar>& bar, Renames& renames) {
    // The temporary name ("CUST~") makes no alias: the table is opened under one of its own, exclusively.
    xpp::dbSelectArea(0);
    if (!xpp::dbUseArea(false, t.engine, t.temp, UniqueAlias("NEWSTRU"), false, false) || !xpp::used()) {
        Errm("Error opening file: (" + Shown(t.temp) + ")");
        throw Told{};
    }
    const int tempArea = xpp::select();
    // The temporary table is closed after the import, also after one that failed.
    const auto closeTemp = [tempArea] {
        xpp::dbSelectArea(tempArea);
        xpp::dbCloseArea();
    };
    {
        const auto closeOnError = xpp::undoOnError(closeTemp);
        Import(t, bar);
    }
    closeTemp();

    const std::vector<std::string> oldCompanions = companionsOf(t.file);
    const std::vector<std::string> newCompanions = companionsOf(t.temp);
    std::vector<std::string> backups{t.file + "~"};
    renames.move(t.file, backups[0], Shown(t.file) + " deletion error ");
    for (const auto& name : oldCompanions) {
        backups.push_back(name + "~");
        const std::string letters = xpp::upper(xpp::extOf(name).substr(1));
        renames.move(name, backups.back(),
                     Shown(xpp::left(name, long(name.size()) - 3)) + letters + " file deletion error ");
    }
    renames.move(xpp::resolvePath(t.temp), t.file, "File rename error ");
    for (const auto& name : newCompanions) {
        // A memo file that existed keeps its own spelling; a new one follows the table's.
        std::string to = stemOf(t.file) + xpp::extOf(name);
        for (const auto& was : oldCompanions)
            if (xpp::upper(was) == xpp::upper(to)) to = was;
        renames.move(name, to, "Memo file rename error ");
    }

    if (!Reopen(t)) {
        Errm("Error opening file: (" + Shown(t.file) + ")");
        throw Told{};
    }
    {
        // The originals go back in place of a table whose orders failed: it is not left open.
        const auto closeOnError = xpp::undoOnError([&t] { CloseTable(t.open); });
        xpp::ordListRebuild();
        RestoreOrder(t.open);
    }
    renames.forget();
    for (const auto& name : backups)
        if (xpp::fErase(name) == -1) Errm(Shown(name) + " deletion error " + code() + " occured");
}

}  // namespace

void ModifyTable(StructureEditor& editor) {
    const auto browse = FocusBrowse();
    const auto win = browse ? BrowseWindow(*browse) : nullptr;
    if (!win || win->area <= 0) return;
    if (win->read_only) {
        Errm("Table opened read only");
        return;
    }
    xpp::dbSelectArea(win->area);
    if (!xpp::used()) return;
    Target t;
    t.win = win;
    t.browse = browse;
    t.file = xpp::resolvePath(win->path + xpp::baseName(win->file));
    t.temp = stemOf(t.file) + "~" + xpp::extOf(t.file);
    t.engine = xpp::dbInfo(7).strOrEmpty();
    t.open = RememberTable(*win);
    t.open.file = t.file;
    const auto bar = editor.bar();

    xpp::HoldErrors breakOnError;
    bool closed = false;
    Renames renames;
    try {
        if (!StructureOK(editor.rows, editor.original) || !YesNo("Modify structure", std::string("Modify")))
            return;
        // The new structure declares the code page of the table (its ".cpg" file too), so that the records
        // go over as they are stored; a Visual FoxPro table stays one, its V and Q fields in the record, so
        // that the programs that wrote it still read it.
        t.counters = xpp::dbCounters();
        xpp::dbCreate(t.temp, StructureArray(editor.rows), t.engine, xpp::dbTableForm());
        if (!xpp::file(t.temp)) {
            Errm("Temporary file creation error");
            return;
        }
        if (bar) {
            bar->minimum(xpp::Value(1));
            bar->maximum(xpp::Value(double(xpp::lastRec())));
            bar->current(xpp::Value(1));
        }
        CloseTable(t.open);
        closed = true;
        Rebuild(t, bar, renames);
        Rebrowse(t);
        return;
    } catch (const Told&) {
        if (!renames.undo()) {
            Errm("Couldn't alter structure, the original files were left as backups beside " + Shown(t.file));
            return;
        }
    } catch (const xpp::BreakException& b) {
        const bool back = renames.undo();
        const auto e = b.value().as<xpp::Error>();
        const std::string text = ErrorText(xpp::Value(e ? e->genCode : 0));
        const std::string where = WhereCopyFailed(t, e.get());
        if (!back) {
            Errm("Couldn't alter structure, the original files were left as backups beside " + Shown(t.file) +
                 ". Error: (" + text + ")" + where);
            return;
        }
        Errm(kUntouched + text + ")" + where);
    } catch (const std::exception& e) {
        // A fault below the run-time error system (an index key the engine cannot build from the new
        // fields, for one): the same way back.
        if (!renames.undo()) {
            Errm("Couldn't alter structure, the original files were left as backups beside " + Shown(t.file) +
                 ". Error: (" + e.what() + ")");
            return;
        }
        Errm(kUntouched + e.what() + ")");
    }
    // The originals are in place: the temporary table goes, the table comes back into its window.
    try {
        EraseTemporary(t);
        if (closed && Reopen(t)) Rebrowse(t);
    } catch (const xpp::BreakException& b) {
        const auto e = b.value().as<xpp::Error>();
        Errm("Error opening file: (" + ErrorText(xpp::Value(e ? e->genCode : 0)) + ")");
    }
}

}  // namespace zy
