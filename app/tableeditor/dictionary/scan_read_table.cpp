#include "app/tableeditor/dictionary/scan_read_table.h"

#include <optional>

#include "app/common/area_scope.h"
#include "app/common/message_boxes.h"
#include "app/common/net_use.h"
#include "app/common/record_lock.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/dictionary/apply_open.h"
#include "app/tableeditor/dictionary/dictionary_areas.h"
#include "app/tableeditor/dictionary/dictionary_tables.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/disk_name.h"
#include "platform/value/text.h"

namespace zy::dict {

namespace {

struct OrderDef {
    std::string bag, tag, key, forCond;
    bool descend = false, unique = false;
};

// Appends a row to the dictionary table `alias` with `fill` writing its fields; a refused append is passed
// over, as the next row may still go in.
template <class Fill>
void AppendRow(std::string_view alias, const Fill& fill) {
    InDictArea(alias, [&] {
        if (!AddRec()) return;
        xpp::HeldLocks held;
        fill();
        held.commitUnlock();
    });
}

}  // namespace

std::string DictionaryText(const char* name) {
    std::string text;
    InDictArea("Dictionary", [&] {
        if (xpp::eof()) return;
        const xpp::Value v = xpp::fieldGet(name);
        if (v.isString()) text = xpp::alltrim(v.str());
    });
    return text;
}

std::string DictStartFolder() {
    // DIRECTORY is the program's text; the editor's data directory is as the file system spells it.
    const std::string folder = DictionaryText("DIRECTORY");
    if (!folder.empty()) return xpp::diskPath(folder);
    if (const auto s = editorState()) return s->cDirectory;
    return {};
}

void SetFileCount(double count) {
    InDictArea("Dictionary", [&] {
        if (xpp::eof() || !RecLock()) return;
        xpp::HeldLocks held;
        xpp::fieldPut("NO_FILES", xpp::Value(count));
        held.commitUnlock();
    });
}

void AddToFileCount(double delta) {
    double n = 0;
    InDictArea("Dictionary", [&] {
        if (xpp::eof()) return;
        const xpp::Value v = xpp::fieldGet("NO_FILES");
        if (v.isNumber()) n = v.num();
    });
    SetFileCount(n + delta);
}

void ReadTableDefinition(const std::string& file, ProgressBar* bar) {
    const std::string id = CurrentDictId();
    const std::string path = DictDiskPath(DictionaryText("DIRECTORY"), file);
    xpp::Array structure;
    std::vector<OrderDef> orders;
    {
        // The table is read in an area of its own, closed on every way out; the area before is current again.
        const AreaScope back(xpp::select());
        if (!NetUse(path, xpp::Value(false), xpp::Value(), xpp::Value(false), DictionaryText("DBE"))) return;
        ApplyAreaGuard opened;
        const xpp::Value fields = xpp::dbStruct();
        if (fields.isArray()) structure = *fields.arr();
        const int count = xpp::ordCount();
        for (int n = 1; n <= count; ++n) {
            xpp::ordSetFocus(n);
            // The index file's name is kept as the program's text; one the code page cannot hold is left out.
            const std::optional<std::string> bag = xpp::fromDiskName(xpp::ordBagName(n));
            if (!bag) {
                Errm(xpp::unheldNameReason(xpp::ordBagName(n), "the dictionary") + ": its order " +
                     xpp::ordName(n) + " is left out");
                continue;
            }
            orders.push_back({xpp::upper(*bag), xpp::ordName(n), xpp::ordKey(n), xpp::ordFor(n),
                              xpp::ordIsDescend(n), xpp::ordIsUnique(n)});
        }
        opened.close();
    }
    if (bar) {
        bar->minimum(xpp::Value(1));
        bar->maximum(xpp::Value(double(structure.size() + orders.size())));
        bar->current(xpp::Value(1));
        bar->show();
    }
    for (const xpp::Value& f : structure) {
        const xpp::Array& row = *f.arr();
        AppendRow("Structure", [&] {
            xpp::fieldPut("ID", xpp::Value(id));
            xpp::fieldPut("FILE_NAME", xpp::Value(file));
            xpp::fieldPut("FIELD_NAME", row[0]);
            xpp::fieldPut("FIELD_TYPE", row[1]);
            xpp::fieldPut("FIELD_LEN", row[2]);
            xpp::fieldPut("FIELD_DEC", row[3]);
        });
        if (bar) bar->increment();
    }
    for (const OrderDef& o : orders) {
        // An order whose row Indexes cannot hold whole would be stored as another one.
        if (const std::string fault = IndexRowFault(o.bag, o.tag, o.key, o.forCond); !fault.empty()) {
            Errm(xpp::shownDiskName(path) + ": " + fault + ": the order is left out");
            if (bar) bar->increment();
            continue;
        }
        AppendRow("Indexes", [&] {
            xpp::fieldPut("ID", xpp::Value(id));
            xpp::fieldPut("FILE_NAME", xpp::Value(file));
            xpp::fieldPut("INDEX_NAME", xpp::Value(o.bag));
            xpp::fieldPut("TAG_NAME", xpp::Value(o.tag));
            xpp::fieldPut("INDEX_KEY", xpp::Value(o.key));
            xpp::fieldPut("DESCEND", xpp::Value(o.descend));
            xpp::fieldPut("UNIQUE", xpp::Value(o.unique));
            xpp::fieldPut("FOR_COND", xpp::Value(o.forCond));
        });
        if (bar) bar->increment();
    }
}

}  // namespace zy::dict
