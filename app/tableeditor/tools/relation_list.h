// The relation list of a table window: its entries {child alias, link expression, tag, relation name,
// selective}, the line the relations window shows for one, and setting them on the parent's work area.
#pragma once

#include <string>

#include "platform/value/value.h"

namespace zy::tools {

// Positions of an entry's elements (from 1, as the entries are arrays).
enum RelationItem : int { REL_CHILD = 1, REL_LINK, REL_TAG, REL_NAME, REL_SELECTIVE };

// The entry {child alias, link, tag, name, selective}.
xpp::Value RelationEntry(const std::string& child, const std::string& link, const std::string& tag,
                         const std::string& name, bool selective);
// Element `item` of an entry as text ("" when it is none); the selective flag as a logical.
std::string RelationText(const xpp::Value& entry, RelationItem item);
bool RelationSelective(const xpp::Value& entry);
// The number of entries of a list (0 for anything that is no array).
int RelationCount(const xpp::Value& list);

// "CHILD, LINK, TAG, SELECTIVE" or "..., NON SELECTIVE".
std::string RelationLine(const xpp::Value& entry);

// The name of a new relation from `cAlias` to the table text `cTable`: cAlias + "_" + cTable followed by the
// smallest whole number from 1 that no entry of `list` has in its name after that text.
std::string NewRelationName(const xpp::Value& list, const std::string& cAlias, const std::string& cTable);

// The child alias of a table text: the text before its first ", ", or the whole text when it has none.
std::string ChildAliasOf(const std::string& cTable);

// Sets one relation of the current area: the link compiled from its text, the tag given for every child (its
// name, or its position as digits). A link that fails on a parent record (it raises, or its value changes
// type) leaves the child on no record there, and the user is told once, of the first such record. Other
// run-time errors (a link that does not compile) reach the error handler.
void SetRelation(const xpp::Value& entry);

// Clears every relation of the current area and sets the entries of `list` again in list order. An entry
// whose child table is no longer open in the thread is passed over (it stays in the list).
void ReapplyRelations(const xpp::Value& list);

}  // namespace zy::tools
