// Relations of the current work area: each one links a child area to the parent through a link expression.
// The child is positioned after every move of the parent (and on DBSKIP(0)): when it has orders, a seek of
// the link value in the relation's order, which becomes the child's controlling order; else GOTO the link
// value (a number; anything else is the end of file). Not found leaves the child at its end of file. A
// selective relation also limits the child to the matching records (top and bottom scope of the relation's
// order set to the link value, or the one record it went to by number). A relation whose child area closed
// is dropped.
#pragma once

#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace xpp {

// DBSETRELATION(childAlias, link, text, tag, name, selective) on the current area; positions the child at
// once. `tag`: NIL for the child's controlling order, a tag name, or an order position (a number, or digits
// that name no tag). A link that answers NIL on a parent record puts the child on no record (EOF).
// Raises 68 without a table, 66 when `childAlias` is not in use, 1 when the child is the parent itself,
// 2 when `link` is no block.
void dbSetRelation(std::string_view childAlias, const Value& link, std::string_view text,
                   const Value& tag = {}, std::string_view name = {}, bool selective = false);
// DBCLEARRELATION(): removes every relation of the current area, and the scopes its selective relations
// put on their children.
void dbClearRelation();
// The relations of the current area, in the order set: rows {child alias, link text, tag, name, selective}.
Value dbRelationList();
// DBRELATION(n): the link text of relation n (from 1); "" when there is none.
std::string dbRelation(int n);
// DBRSELECT(n): the child's area number of relation n; 0 when there is none.
int dbRSelect(int n);

}  // namespace xpp
