#include "app/tableeditor/tools/relation_list.h"

#include <memory>

#include "app/common/expression_test.h"
#include "app/common/message_boxes.h"
#include "app/common/utilities.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/relation_functions.h"
#include "platform/macro/compile.h"
#include "platform/sys/error.h"

namespace zy::tools {

namespace {

const xpp::Value* Element(const xpp::Value& entry, RelationItem item) {
    if (!entry.isArray() || int(entry.arr()->size()) < item) return nullptr;
    return &(*entry.arr())[std::size_t(item) - 1];
}

// What a guarded link remembers: the type of its first value, and whether the user has been told of a
// failure.
struct LinkState {
    char type = 0;
    bool told = false;
};

// The link as the relation evaluates it at every move of the parent. On a record where it does not evaluate
// (EvaluationError), or gives a value of another type than before, it answers NIL: the child then shows no
// record there, and the user is told of the first such record.
xpp::Value GuardedLink(const std::string& link) {
    const xpp::BlockRef compiled = xpp::compile(link);
    const auto state = std::make_shared<LinkState>();
    return xpp::makeBlock(
        [compiled, state](std::span<const xpp::Value>) -> xpp::Value {
            xpp::Value key;
            std::string fault;
            {
                // A read, a lock or a damaged file met on the way goes to the handler, as it would
                // without the relation, and a break of the handler passes on.
                EvaluationBreaks breakOnError;
                try {
                    key = compiled->eval({});
                } catch (const xpp::BreakException& b) {
                    const auto e = b.value().as<xpp::Error>();
                    if (e && !EvaluationError(*e)) throw;
                    fault = e && !e->description.empty() ? e->description : "it does not evaluate";
                }
            }
            if (fault.empty()) {
                if (state->type == 0) state->type = key.valtype();
                if (key.valtype() == state->type) return key;
                fault = "it gives a value of another type than before";
            }
            if (!state->told) {
                state->told = true;
                Errm("Can't evaluate expression (Link) on record " + std::to_string(xpp::recNo()) + ": " +
                     fault + ". The related table shows no record there.");
            }
            return {};
        },
        link);
}

}  // namespace

xpp::Value RelationEntry(const std::string& child, const std::string& link, const std::string& tag,
                         const std::string& name, bool selective) {
    return xpp::Value::array(
        {xpp::Value(child), xpp::Value(link), xpp::Value(tag), xpp::Value(name), xpp::Value(selective)});
}

std::string RelationText(const xpp::Value& entry, RelationItem item) {
    const xpp::Value* v = Element(entry, item);
    return v ? v->strOrEmpty() : std::string();
}

bool RelationSelective(const xpp::Value& entry) {
    const xpp::Value* v = Element(entry, REL_SELECTIVE);
    return v && v->isLogical() && v->log();
}

int RelationCount(const xpp::Value& list) {
    return list.isArray() ? int(list.arr()->size()) : 0;
}

std::string RelationLine(const xpp::Value& entry) {
    return RelationText(entry, REL_CHILD) + ", " + RelationText(entry, REL_LINK) + ", " +
           RelationText(entry, REL_TAG) + ", " + (RelationSelective(entry) ? "SELECTIVE" : "NON SELECTIVE");
}

std::string NewRelationName(const xpp::Value& list, const std::string& cAlias, const std::string& cTable) {
    const std::string stem = cAlias + "_" + cTable;
    for (int n = 1;; ++n) {
        const std::string name = stem + Ntrim(xpp::Value(n));
        bool taken = false;
        for (int i = 0; i < RelationCount(list) && !taken; ++i)
            taken = RelationText((*list.arr())[std::size_t(i)], REL_NAME) == name;
        if (!taken) return name;
    }
}

std::string ChildAliasOf(const std::string& cTable) {
    const std::size_t comma = cTable.find(", ");
    return comma == std::string::npos ? cTable : cTable.substr(0, comma);
}

void SetRelation(const xpp::Value& entry) {
    const std::string link = RelationText(entry, REL_LINK);
    const xpp::Value block = GuardedLink(link);
    xpp::dbSetRelation(RelationText(entry, REL_CHILD), block, link, xpp::Value(RelationText(entry, REL_TAG)),
                       RelationText(entry, REL_NAME), RelationSelective(entry));
}

void ReapplyRelations(const xpp::Value& list) {
    xpp::dbClearRelation();
    // A copy: the list may be the window's own, which the error handler's dialogs could reach.
    const xpp::Array entries = list.isArray() ? *list.arr() : xpp::Array{};
    for (const xpp::Value& entry : entries) {
        const std::string child = RelationText(entry, REL_CHILD);
        if (child.empty() || xpp::select(child) == 0) continue;  // its table was closed since
        SetRelation(entry);
    }
}

}  // namespace zy::tools
