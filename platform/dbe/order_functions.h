// The order functions of the runtime. Like the table functions (dbe.h) they act on the calling thread's
// current work area: actions raise genCode 68 when no table is open there, queries answer neutral values
// ("" , 0, .F., NIL). Order numbers are 1-based in the area's order list; 0 names the controlling order
// where a function takes an order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace xpp {

// ORDLISTADD(bag): opens the bag and appends its orders (focus unchanged; a bag already open is skipped).
void ordListAdd(std::string_view bag);
void ordListClear();    // closes every order bag of the area, the structural one included
void ordListRebuild();  // rebuilds every open order; the area goes top
// ORDSETFOCUS(): the controlling order's name ("" for natural order).
std::string ordSetFocus();
// ORDSETFOCUS(n | name): makes order n (0: natural order) or the order of that name controlling and answers
// the previous one's name. An unknown number or name changes nothing. The record pointer does not move.
std::string ordSetFocus(int order);
std::string ordSetFocus(std::string_view name);
int ordNumber();  // the controlling order's number, 0 when none
int ordCount();
Value ordList();                        // array of the order names
std::string ordName(int order = 0);     // "" when there is no such order
std::string ordBagName(int order = 0);  // the bag's file name without folder, as stored on disk
std::string ordBagPath(int order = 0);  // the bag's full path
// ".NTX" or ".CDX": the order component of the area's engine, or of the default engine when no table is open.
std::string ordBagExt();
std::string ordKey(int order = 0);
std::string ordFor(int order = 0);  // "" when none
int ordKeyLength(int order = 0);    // bytes of the order's key as its file stores them; 0 when no such order
bool ordIsUnique(int order = 0);
bool ordIsDescend(int order = 0);
std::uint64_t ordKeyCount(int order = 0);  // keys of the order (the controlling one: inside its scopes)

// ORDCONDSET(for, ..., descending): condition and direction of the next ORDCREATE only.
void ordCondSet(std::string_view forText = {}, bool descending = false);
// ORDCREATE(bag, tag, keyText, keyBlock, unique): see OrderList::create.
void ordCreate(std::string_view bag, std::string_view tag, std::string_view keyText,
               const Value& keyBlock = {}, bool unique = false);
// ORDDESTROY(tag): false when the area has no order of that name.
bool ordDestroy(std::string_view tag);

// DBSEEK(value, soft, last): on the controlling order (69 without one; 2 for a value whose type does not fit
// the key). Answers FOUND().
bool dbSeek(const Value& value, bool soft = false, bool last = false);
// Scopes of the controlling order: selector 1 top, 2 bottom, 255 both.
void dbSetScope(int selector, const Value& value);
Value dbScope(int selector = 1);
void dbClearScope(int selector = 255);

}  // namespace xpp
