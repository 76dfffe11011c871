/*
 * Keeps a list of relations for each parent area and moves the children when the parent moves.
 * dbSetRelation checks its arguments, appends to the list, installs syncChildren as the parent's
 * after-move hook and positions the new child. From then on the hook walks the list through
 * position(), which evaluates the link in the parent, then seeks in the child's order or goes to a
 * record number. Links and moves can run other code, so areas are held through AreaRef and looked
 * up again after such calls.
 */
#include "platform/dbe/relation_functions.h"

#include <cstdlib>
#include <set>
#include <vector>

#include "platform/dbe/db_eval_area.h"
#include "platform/dbe/filter_state.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/error.h"
#include "platform/sys/release_at_end.h"

namespace xpp {

namespace {

struct Relation {
    AreaRef child;
    std::string childAlias;
    Value link;
    std::string text;
    Value tag;
    std::string name;
    bool selective = false;
    bool scopedByOrder = false;  // the order layer holds the child's scope
};

struct RelationState {
    std::vector<Relation> relations;
};

// Per thread, like the work areas they link.
thread_local AreaStateMap<RelationState> relationStates;
// With A related to B and B back to A, moving A moves B, whose hook moves A again; that second
// syncChildren(A) finds A's serial here and returns.
thread_local std::set<std::uint64_t> syncing;  // parents being synchronised (guards cycles)

// Makes the order that `tag` names controlling in the current (child) area: NIL keeps the controlling order;
// a text is a tag name, or a position when it is digits and no order has that name; a number is a position.
// False when the area has no order to seek in.
bool focusRelationOrder(const Value& tag) {
    if (ordCount() == 0) return false;
    if (tag.isString()) {
        std::string t = tag.str();
        while (!t.empty() && t.back() == ' ') t.pop_back();
        // A blank tag keeps the controlling order, as NIL does.
        if (!t.empty()) {
            for (int i = 1; i <= ordCount(); ++i)
                if (equalsIgnoreCase(ordName(i), t)) {
                    if (ordNumber() != i) ordSetFocus(i);
                    return true;
                }
            if (t.find_first_not_of("0123456789") == std::string::npos) {
                // With three orders, "2" selects the second; "7" is out of range and leaves the
                // controlling order as it is.
                int n = std::atoi(t.c_str());
                if (n >= 1 && n <= ordCount() && ordNumber() != n) ordSetFocus(n);
            }
        }
    } else if (tag.isNumber()) {
        int n = int(tag.num());
        if (n >= 1 && n <= ordCount() && ordNumber() != n) ordSetFocus(n);
    }
    return ordNumber() != 0;
}

// Seeks `key` in the child's relation order (scoping the child to it when `scope`). False when the child has
// no order to seek in.
bool seekInOrder(WorkArea& child, const Value& tag, const Value& key, bool scope) {
    AreaSelection keep;
    makeCurrent(child);
    if (!focusRelationOrder(tag)) return false;
    // The relation's order must be in focus by now, because the scope and the seek both act on the
    // controlling order.
    if (scope) dbSetScope(255, key);
    dbSeek(key);
    return true;
}

void unscopeOrder(WorkArea& child) {
    AreaSelection keep;
    makeCurrent(child);
    if (ordNumber() != 0) dbClearScope(255);
}

// Undoes the limit that position() put on the child: scopedByOrder marks a scope held by the
// order, while a record test set on the area itself is found by asking the child.
void dropScope(Relation& r) {
    if (!r.selective) return;
    WorkArea* child = r.child.get();
    if (!child) return;
    if (r.scopedByOrder) unscopeOrder(*child);
    if (hasRelationScope(*child)) setRelationScope(*child, {});
    r.scopedByOrder = false;
}

void position(WorkArea& parent, Relation& r) {
    WorkArea* child = r.child.get();
    if (!child) return;
    Value key;
    {
        AreaSelection keep;
        makeCurrent(parent);
        key = r.link.eval();
    }
    child = r.child.get();  // the link may have closed it
    if (!child) return;
    bool sought = false;
    // A link that answers NIL names no record: the child goes to none, without a seek.
    if (child->orderHooks() && !key.isNil()) sought = seekInOrder(*child, r.tag, key, r.selective);
    if (sought) {
        r.scopedByOrder = r.selective;
        if (r.selective && hasRelationScope(*child)) setRelationScope(*child, {});
    } else {
        std::uint32_t recno = 0;
        // The range is tested before the cast, since converting a double outside it to uint32_t is
        // undefined. 12.7 gives record 12; 0, -3 or a text leaves recno 0, which stands for no
        // record.
        if (key.isNumber() && key.num() >= 1 && key.num() <= 4294967295.0) recno = std::uint32_t(key.num());
        if (r.selective) {
            if (r.scopedByOrder) unscopeOrder(*child);
            r.scopedByOrder = false;
            AreaRef owner(parent);
            // The test outlives this call, so it holds its own copies of the record number and the
            // parent's reference. While the parent is open, a recno of 0 lets no record through.
            setRelationScope(*child, [recno, owner](WorkArea& c) {
                if (!owner.get()) return true;  // the parent closed: its scope is gone
                return recno != 0 && c.recNo() == recno;
            });
        }
        child->goTo(recno);
    }
    if (WorkArea* c = r.child.get()) c->setFound(!c->eof());
}

void syncChildren(WorkArea& parent) {
    RelationState* st = relationStates.find(parent);
    if (!st || st->relations.empty()) return;
    if (!syncing.insert(parent.serial()).second) return;
    // Were the serial left behind after an exception, later moves of this parent would no longer
    // move its children.
    const ReleaseAtEnd done([serial = parent.serial()] { syncing.erase(serial); });
    AreaRef self(parent);
    for (std::size_t i = 0; i < st->relations.size();) {
        if (!st->relations[i].child.get()) {
            st->relations.erase(st->relations.begin() + long(i));
            continue;
        }
        position(parent, st->relations[i]);
        if (!self.get()) return;
        // The link or the child's move may have cleared the relations, which destroys the state st
        // pointed to.
        st = relationStates.find(parent);
        if (!st) return;
        ++i;
    }
}

void installHook(WorkArea& parent) {
    WorkArea* self = &parent;
    parent.setAfterMove([self] { syncChildren(*self); });
}

// Drops relations whose child has closed before handing out the list, so numbers shift: of three
// relations, once the second child closes, number 2 is the former third.
std::vector<Relation>* liveRelations() {
    WorkArea* area = WorkAreas::forThisThread().current();
    if (!area) return nullptr;
    RelationState* st = relationStates.find(*area);
    if (!st) return nullptr;
    auto& v = st->relations;
    std::erase_if(v, [](const Relation& r) { return !r.child.get(); });
    return &v;
}

[[noreturn]] void raiseRelation(int genCode, const char* description, const Value& arg) {
    ErrorRef e = makeError(genCode, 0, description, "DBSETRELATION", Value::array({arg}));
    e->subSystem = "DBFDBE";
    raiseFatal(e);
}

}  // namespace

void dbSetRelation(std::string_view childAlias, const Value& link, std::string_view text, const Value& tag,
                   std::string_view name, bool selective) {
    WorkArea& parent = needArea("DBSETRELATION");
    WorkArea* child = WorkAreas::forThisThread().byAlias(childAlias);
    if (!child) raiseRelation(XPP_ERR_NOALIAS, "Unknown symbol for alias", Value(std::string(childAlias)));
    if (child == &parent)
        raiseRelation(XPP_ERR_ARG_VALUE, "A table cannot be related to itself", Value(child->alias()));
    if (!link.isBlock()) raiseRelation(XPP_ERR_ARG_TYPE, "Parameter has a wrong data type", link);
    Relation r;
    r.child = AreaRef(*child);
    r.childAlias = child->alias();
    r.link = link;
    r.text = std::string(text);
    r.tag = tag;
    r.name = std::string(name);
    r.selective = selective;
    RelationState& st = relationStates.at(parent);
    st.relations.push_back(std::move(r));
    installHook(parent);
    // When a running syncChildren of this parent led here, the new relation is left to that loop,
    // which rereads the list's size on each pass.
    if (syncing.count(parent.serial())) return;
    syncing.insert(parent.serial());
    const ReleaseAtEnd done([serial = parent.serial()] { syncing.erase(serial); });
    AreaRef self(parent);
    // A link that cannot be evaluated is not kept.
    const auto dropLink = undoOnError([&self] {
        if (WorkArea* p = self.get())
            if (RelationState* s = relationStates.find(*p); s && !s->relations.empty()) {
                // The scope goes first, because dropScope needs the entry that is about to be
                // popped.
                dropScope(s->relations.back());
                s->relations.pop_back();
            }
    });
    position(parent, relationStates.at(parent).relations.back());
}

void dbClearRelation() {
    WorkArea* area = WorkAreas::forThisThread().current();
    if (!area) return;
    RelationState* st = relationStates.find(*area);
    if (!st) return;
    // The list is moved out before erase destroys the state, and the hook is removed before the
    // scopes are dropped, so a parent move in between no longer moves the children.
    std::vector<Relation> old = std::move(st->relations);
    relationStates.erase(*area);
    area->setAfterMove(nullptr);
    for (Relation& r : old) dropScope(r);
}

Value dbRelationList() {
    Array rows;
    if (auto* v = liveRelations())
        for (const Relation& r : *v)
            rows.push_back(
                Value::array({Value(r.childAlias), Value(r.text), r.tag, Value(r.name), Value(r.selective)}));
    return Value::array(std::move(rows));
}

std::string dbRelation(int n) {
    auto* v = liveRelations();
    if (!v || n < 1 || std::size_t(n) > v->size()) return {};
    return (*v)[std::size_t(n - 1)].text;
}

int dbRSelect(int n) {
    auto* v = liveRelations();
    if (!v || n < 1 || std::size_t(n) > v->size()) return 0;
    return (*v)[std::size_t(n - 1)].child.number();
}

}  // namespace xpp
