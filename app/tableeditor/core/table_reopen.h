// Closing a table window's table and opening it again in the same place: the commands that need the table
// for themselves (modify, pack, zap, reindex, tag removal) all go through here, so that the table comes back
// in the window's own area, under its alias, with every order file that was open, by its full path, and
// with the same controlling order.
#pragma once

#include <string>
#include <vector>

#include "app/common/net_use.h"

namespace zy {

class XbpBrowseDialog;

// A table as its window holds it open.
struct OpenTable {
    std::string file;  // the table file by its full path
    NetUseArea into;   // the window's area and the alias its browse names
    std::string engine;
    bool shared = false;
    std::vector<std::string> bags;  // each open order file once, by the path it was opened from, in order
    int order = 0;                  // the controlling order's number; 0 for the natural order
    std::string orderBag;           // and the order file and name of that order
    std::string orderTag;
};

// What `window`'s table has open now. REQUIRES: the window's area is current.
OpenTable RememberTable(const XbpBrowseDialog& window);

// Closes every order file and the table of the area; the area is current afterwards.
void CloseTable(const OpenTable& t);

// Opens the table again in its area under its alias, exclusively or shared, adds every remembered order
// file back in its place and makes the remembered order controlling (RestoreOrder). An order file that will
// not open is told of ("Couldn't open index file ...: (error)") and left out; the others open all the same.
// False when the table itself was refused or failed to open (a failure has been told); the area is closed
// then.
bool ReopenTable(const OpenTable& t, bool exclusive);

// Makes the remembered order controlling: the order of the same file and name, else order number `order`
// when the area has one, else the natural order.
void RestoreOrder(const OpenTable& t);

}  // namespace zy
