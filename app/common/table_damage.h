// Whether a table's data file is whole, as its own header and its size tell: a table cut short, zeroed or
// counting records its file lacks is read as shorter than it was and appended to over its half record, so
// the program uses no such table.
#pragma once

#include <string>

namespace zy {

// What is wrong with the data file `dataFile`: "" when it ends after a whole record (an end-of-file mark may
// follow) and holds at least the records its header counts (a header counting fewer is another program
// appending); else "the file is shorter than a table's header (N bytes)", "its header is blank" (zeroed),
// "the file ends inside its record N" or "the file holds N records where its header counts M". A file that is
// missing or unreadable answers "": the engine tells those when it opens the table. Another program appending
// may be seen with its record half written, so a damage counts only when the file's size holds at a second
// look. Reads the header and the last byte only.
std::string TableFileDamage(const std::string& dataFile);

}  // namespace zy
