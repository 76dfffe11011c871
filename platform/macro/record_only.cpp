/*
 * Walks the node tree of a compiled expression and accepts it only if each node is of a kind known
 * to stay within the record. It works as a list of permitted kinds: a node that matches none of
 * the casts makes the whole answer false, so a new node class is refused until it is added here.
 */
#include "platform/macro/record_only.h"

#include <array>
#include <cstring>
#include <vector>

#include "platform/macro/field_nodes.h"
#include "platform/macro/nodes.h"

namespace xpp {

namespace {

using macro::CallNode;
using macro::ConstNode;
using macro::IdentNode;
using macro::Node;

// Library functions that read more than the record and the thread's settings.
constexpr std::array kBeyondRecord = {"TYPE",  "FIELDGET", "EOF",    "BOF",
                                      "FOUND", "DBFILTER", "ORDKEY", "INDEXKEY"};
// Table functions that read the record's area only when called without an argument.
constexpr std::array kOwnAreaOnly = {"ALIAS", "SELECT", "USED"};

bool named(const char* name, const auto& list) {
    // The comparison is exact, so the lists must spell names in the same letter case as the
    // function's own entry.
    for (const char* n : list)
        if (std::strcmp(n, name) == 0) return true;
    return false;
}

bool simpleConstant(const Value& v) {
    return v.isNil() || v.isString() || v.isNumber() || v.isDate() || v.isLogical();
}

// Constants and names are decided on the spot; other accepted kinds depend on their children. For
// UPPER(NAME) + "x" the walk goes from the operator to the call, asks recordField about NAME, then
// accepts the text.
bool nodeReadsRecordOnly(const Node* n, const std::function<bool(std::string_view)>& recordField) {
    if (const auto* k = dynamic_cast<const ConstNode*>(n)) return simpleConstant(k->value());
    if (const auto* i = dynamic_cast<const IdentNode*>(n)) return recordField(i->name());
    if (const auto* c = dynamic_cast<const CallNode*>(n)) {
        const char* name = c->function()->name;
        if (named(name, kBeyondRecord)) return false;
        // ALIAS() passes, while ALIAS(2) is refused.
        if (named(name, kOwnAreaOnly) && !c->args().empty()) return false;
    } else if (!dynamic_cast<const macro::ListNode*>(n) && !dynamic_cast<const macro::ArrayNode*>(n) &&
               !dynamic_cast<const macro::IifNode*>(n) && !dynamic_cast<const macro::LogicNode*>(n) &&
               !dynamic_cast<const macro::UnaryNode*>(n) && !dynamic_cast<const macro::BinaryNode*>(n)) {
        // Parameters, assignments, increments, block literals, application functions and aliased names.
        return false;
    }
    std::vector<const Node*> children;
    n->children(children);
    for (const Node* child : children)
        if (!nodeReadsRecordOnly(child, recordField)) return false;
    return true;
}

}  // namespace

bool readsRecordOnly(const Block& block, const std::function<bool(std::string_view name)>& recordField) {
    const auto* compiled = dynamic_cast<const macro::CompiledBlock*>(&block);
    // A block that is not a CompiledBlock has no tree to inspect, so it is refused, as is one
    // without a body.
    if (!compiled || !compiled->code()->body || compiled->code()->params != 0) return false;
    return nodeReadsRecordOnly(compiled->code()->body, recordField);
}

}  // namespace xpp
