#include "app/tableeditor/dictionary/dictionary_areas.h"

#include <array>

#include "app/common/area_scope.h"
#include "app/common/expression_test.h"
#include "app/common/message_boxes.h"
#include "app/common/net_use.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/dictionary/dictionary_tables.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/settings.h"
#include "platform/value/settings.h"

namespace zy::dict {

bool PackDictTable() {
    const std::string refused = RunTypedTexts({}, [] { xpp::dbPack(); });
    if (refused.empty()) return true;
    // On the first row, as a pack leaves the table: the row just deleted is hidden.
    xpp::dbGoTop();
    Errm(refused);
    return false;
}

namespace {

constexpr std::array<std::string_view, 3> kDetailTables{"Files", "Structure", "Indexes"};

std::string FieldText(std::string_view alias, std::string_view name) {
    std::string text;
    InDictArea(alias, [&] {
        const xpp::Value v = xpp::fieldGet(name);
        if (v.isString()) text = v.str();
    });
    return text;
}

void CloseOpened() {
    for (const auto& t : kDictTables)
        if (const int area = xpp::select(t.name); area > 0) {
            xpp::dbSelectArea(area);
            xpp::dbCloseArea();
        }
}

// Closes the tables opened so far unless the opening got through.
struct OpenedSoFar {
    bool complete = false;
    ~OpenedSoFar() {
        if (!complete) CloseOpened();
    }
};

// Marks deleted every row of the current area that `matches`, from its first row, then packs it when `pack`.
// Whether the next table is to be packed: false once a pack was refused (and told), so that the deletion
// goes on with one message.
template <class Match>
bool DeleteWhere(const Match& matches, bool pack) {
    xpp::dbGoTop();
    while (!xpp::eof()) {
        if (matches()) xpp::dbDelete();
        xpp::dbSkip();
    }
    return pack && PackDictTable();
}

}  // namespace

std::string Text(std::string_view name) {
    const xpp::Value v = xpp::fieldGet(name);
    return v.strOrEmpty();
}

bool OpenDictTables() {
    for (const auto& t : kDictTables)
        if (xpp::select(t.name) > 0) {
            Errm("The data dictionary cannot open while a table is open under the alias " +
                 std::string(t.name));
            return false;
        }
    // The set-up lays the tables; the program never makes them. Tell which are missing and how they come.
    if (const std::vector<std::string> missing = MissingDictTables(DictFolder()); !missing.empty()) {
        std::string names;
        for (const auto& name : missing) names += (names.empty() ? "" : ", ") + name + ".dbf";
        Errm("The data dictionary's " + std::string(missing.size() == 1 ? "table " : "tables ") + names +
             (missing.size() == 1 ? " is" : " are") + " missing from " + DictFolder() +
             ": run zy_dictionary_setup " + DictFolder() + " to lay them (scripts/run.sh does)");
        return false;
    }
    xpp::set(xpp::SET_DELETED, xpp::Value(true));
    OpenedSoFar opened;
    // The names have no extension, so no index file of the table's name is looked for here; each table's
    // own index file is added below.
    for (const auto& t : kDictTables) {
        xpp::netErr(false);
        if (NetUse(DictPath(t.name), xpp::Value(true), xpp::Value(std::string(t.name)), xpp::Value(true),
                   kDictEngine))
            continue;
        // NetUse tells of a failed open; a table held by another editor or program it only refuses.
        if (xpp::netErr())
            Errm("The data dictionary is in use elsewhere: " + xpp::shownDiskName(DictPath(t.name)));
        return false;
    }
    for (std::string_view name : {"Files", "Structure", "Indexes", "Dictionary"}) {
        xpp::dbSelectArea(name);
        xpp::ordListAdd(DictPath(name));
        xpp::ordSetFocus(1);
    }
    opened.complete = true;
    return true;
}

void CloseDictTables() {
    const auto s = editorState();
    xpp::set(xpp::SET_DELETED, xpp::Value(!(s ? s->lShowDeleted : true)));
    CloseOpened();
}

void InDictArea(std::string_view alias, const std::function<void()>& fn) {
    AreaScope in(alias);
    fn();
}

std::string CurrentDictId() {
    return FieldText("Dictionary", "ID");
}

void SetDictScopes(bool lGoTop) {
    const std::string id = CurrentDictId();
    if (lGoTop) {
        xpp::dbSelectArea("Files");
        xpp::dbSetScope(255, xpp::Value(id));
        xpp::dbGoTop();
    }
    xpp::dbSelectArea("Files");
    const xpp::Value file = xpp::fieldGet("FILE_NAME");
    const std::string key = id + file.strOrEmpty();
    for (std::string_view name : {"Structure", "Indexes"}) {
        xpp::dbSelectArea(name);
        xpp::dbSetScope(255, xpp::Value(key));
        xpp::dbGoTop();
    }
}

void DeleteDictRows(const std::string& id, bool pack) {
    for (std::string_view name : kDetailTables) {
        xpp::dbSelectArea(name);
        xpp::dbClearScope();
        pack = DeleteWhere(
            [&] {
                const xpp::Value v = xpp::fieldGet("ID");
                return v.isString() && v.str() == id;
            },
            pack);
    }
}

void DeleteFileRows(const std::string& id, const std::string& file) {
    bool pack = true;
    for (std::string_view name : kDetailTables) {
        xpp::dbSelectArea(name);
        const xpp::Value top = xpp::dbScope(1), bottom = xpp::dbScope(2);
        xpp::dbClearScope();
        pack = DeleteWhere(
            [&] {
                const xpp::Value i = xpp::fieldGet("ID"), f = xpp::fieldGet("FILE_NAME");
                return i.isString() && f.isString() && i.str() == id && f.str() == file;
            },
            pack);
        if (!top.isNil()) xpp::dbSetScope(1, top);
        if (!bottom.isNil()) xpp::dbSetScope(2, bottom);
        xpp::dbGoTop();
    }
}

}  // namespace zy::dict
