// "Modify": the focused table rebuilt with the structure editor's rows, its records carried over.
//
// The new table is built beside the old one under a temporary name, with its records and with each order the
// table had open built anew into a temporary twin of its file ("ID~.NTX"). The old files are then renamed to
// backups and the new ones put in their place; only when the table has reopened in its window's area with
// those orders are the backups erased. Any failure on the way puts the old files back, so the table is never
// left half replaced.
//
// The records' copy and the orders' builds show their progress on the editor's bar; past a moment Esc, the
// close box or "Close" stop them, and the table is back in its window as it was, the temporary files gone.
// Once the files are swapped nothing long is left: the renames and the reopen run to their end.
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
#include "app/tableeditor/core/moment_watch.h"
#include "app/tableeditor/core/stop_request.h"
#include "app/tableeditor/core/table_reopen.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "app/tableeditor/tools/index_create.h"
#include "app/tableeditor/tools/index_rebuild.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/import_export.h"
#include "platform/dbe/memo_error.h"
#include "platform/dbe/order_functions.h"
#include "platform/dbe/scan_watch.h"
#include "platform/dbe/vfp_values.h"
#include "platform/macro/compile.h"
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

// The temporary twin of an order file: "ID.NTX" gives "ID~.NTX".
std::string stagedBag(const std::string& bag) {
    return stemOf(bag) + "~" + xpp::extOf(bag);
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
    OpenTable open;                              // how the window holds the table: it comes back the same way
    std::vector<xpp::FieldCounter> counters;     // the table's autoincrement fields: the new table keeps them
    std::vector<tools::IndexDefinition> orders;  // the table's open orders, built anew into the new table
    std::vector<char> keyTypes;                  // and the type of each one's key, which the new one keeps
    StopControls stop;                           // what stops the copy and the builds past a moment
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

// The distinct order files of the orders, in order.
std::vector<std::string> bagsOf(const Target& t) {
    std::vector<std::string> bags;
    for (const auto& o : t.orders) {
        bool seen = false;
        for (const auto& b : bags) seen = seen || b == o.bag;
        if (!seen) bags.push_back(o.bag);
    }
    return bags;
}

void EraseTemporary(const Target& t) {
    for (const auto& name : companionsOf(t.temp)) xpp::fErase(name);
    if (xpp::file(t.temp)) xpp::fErase(xpp::resolvePath(t.temp));
    for (const auto& bag : bagsOf(t))
        if (xpp::file(stagedBag(bag))) xpp::fErase(xpp::resolvePath(stagedBag(bag)));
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
    const xpp::Value forBlock =
        xpp::makeBlock([bar, copying = t.copying,
                        counter = std::make_shared<xpp::ScanCounter>()](std::span<const xpp::Value>) {
            if (bar) bar->increment();
            *copying = xpp::recNo();  // the FOR is asked on the record about to be copied
            counter->passed();
            return xpp::Value(true);
        });
    xpp::dbImport(t.file, {}, forBlock, {}, {}, {}, {}, t.engine);
    *t.copying = 0;
    // The records kept their numbers: the counters go on from where the table's did.
    xpp::dbKeepCounters(t.counters);
}

// The type letter of a key's value: C, N, D or L ("U" for any other).
char KeyType(const xpp::Value& key) {
    if (key.isString()) return 'C';
    if (key.isNumber()) return 'N';
    if (key.isDate()) return 'D';
    if (key.isLogical()) return 'L';
    return 'U';
}

// The key types of the current area's orders `orders`, made on the current record.
std::vector<char> KeyTypes(const std::vector<tools::IndexDefinition>& orders) {
    std::vector<char> types;
    for (const auto& o : orders) types.push_back(KeyType(xpp::evalMacro(o.key)));
    return types;
}

// Builds each of the table's orders into the temporary table (the current area), in order, each into its
// file's temporary twin, the bar running over the records once per order. An order whose key gives a value
// of another type on the new fields is not built: the modification fails as the engine fails such a key.
void BuildOrders(const Target& t, const std::shared_ptr<ProgressBar>& bar) {
    const xpp::ReleaseAtEnd hideBar([bar] {
        if (bar) bar->hide();
    });
    const std::vector<char> types = KeyTypes(t.orders);
    for (std::size_t i = 0; i < t.orders.size(); ++i) {
        const auto& o = t.orders[i];
        if (types[i] != t.keyTypes[i])
            xpp::raiseFatal(xpp::makeError(
                xpp::XPP_ERR_ARG_TYPE, 0, "Key expression gives a value of another type than the order's key",
                "ORDKEY"));
        xpp::Value block;
        if (bar) {
            bar->minimum(xpp::Value(1));
            bar->maximum(xpp::Value(double(xpp::lastRec())));
            bar->current(xpp::Value(1));
            bar->show();
            block = tools::CountingKeyBlock(o.key, bar);
        }
        xpp::ordCondSet(o.forText, o.descend);
        xpp::ordCreate(stagedBag(o.bag), o.tag, o.key, block, o.unique);
    }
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
        // Nothing of the table's is touched yet: the user may stop here (ScanStopped).
        const MomentWatch watch({}, [&t] { return t.stop.asked(); });
        Import(t, bar);
        BuildOrders(t, bar);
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
    for (const auto& bag : bagsOf(t)) {
        if (xpp::file(bag)) {
            backups.push_back(bag + "~");
            renames.move(bag, backups.back(), Shown(bag) + " deletion error ");
        }
        renames.move(xpp::resolvePath(stagedBag(bag)), bag, "Index file rename error ");
    }

    // The table comes back with its order files, the new ones now, and its controlling order.
    if (!Reopen(t)) {
        Errm("Error opening file: (" + Shown(t.file) + ")");
        throw Told{};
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
    const std::uint32_t recno = xpp::recNo();
    t.stop = editor.stopControls();
    const auto bar = editor.bar();

    xpp::HoldErrors breakOnError;
    bool closed = false;
    bool stopped = false;
    Renames renames;
    try {
        if (!StructureOK(editor.rows, editor.original) || !YesNo("Modify structure", std::string("Modify")))
            return;
        // The new structure declares the code page of the table (its ".cpg" file too), so that the records
        // go over as they are stored; a Visual FoxPro table stays one, its V and Q fields in the record, so
        // that the programs that wrote it still read it.
        t.counters = xpp::dbCounters();
        t.orders = tools::RecordOrders();
        t.keyTypes = KeyTypes(t.orders);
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
    } catch (const xpp::ScanStopped&) {
        // Stopped before the files were swapped: nothing of the table's was touched.
        stopped = true;
        Errm("Stopped: the structure was not changed", std::string("Modify"));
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
        if (closed && Reopen(t)) {
            if (stopped) xpp::dbGoto(recno);  // the table stands where the user left it
            Rebrowse(t);
        }
    } catch (const xpp::BreakException& b) {
        const auto e = b.value().as<xpp::Error>();
        Errm("Error opening file: (" + ErrorText(xpp::Value(e ? e->genCode : 0)) + ")");
    }
}

}  // namespace zy
