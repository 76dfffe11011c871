// The text of the current area's table against the program's text. A table's text is in the code page the
// table declares (dbCodePage: its ".cpg" file, its header's code page byte, else Windows-1252); the user
// reads and types the program's text (Windows-1252). The engine, the orders' keys and the expressions work
// on the table's bytes: only what the user reads or types is converted, here.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "platform/value/value.h"

namespace zy {

// A value of a field of the current area as the user reads it: a text (C or memo) in the program's text,
// a character that text lacks as "?", a C text of a UTF-8 table padded with blanks to as many characters as
// the field has bytes; any other value as it is.
xpp::Value ShownValue(const xpp::Value& stored);

// A text of a field of the current area as its cell shows it when the table's code page holds letters the
// program's text lacks: each such letter as the program names it ("<U+0418>"), every other character as
// ShownValue shows it, without the blanks after it; nullopt for a text ShownValue shows whole (and for any
// value that is no text).
std::optional<std::string> UnshownLettersText(const xpp::Value& stored);

// A value the user gave, as a field of the current area stores it: a text (C or memo) in the table's code
// page, a character the code page lacks as "?" (GivenValueRefusal refuses such a value first); any other
// value as it is.
xpp::Value TableValue(const xpp::Value& given);

// A typed expression as it is compiled for the current area: its text in the table's code page, so that its
// text literals compare with the fields' bytes ("Müller" finds the "Müller" of an MS-DOS 437 table). A
// character the code page lacks becomes "?" (CheckTypedTexts refuses such a text first).
std::string TableExpression(const std::string& typed);

// Why the current area's table cannot take text `typed` of the program's text: "the table's code page
// (MS-DOS 437) cannot hold <U+20AC>"; nullopt when it can.
std::optional<std::string> CodePageRefusal(const std::string& typed);

// The texts a user typed into a dialog, each {role, text} as the current area's table takes them
// (TableExpression), in place. When the table's code page cannot hold a character of one, says "Can't use
// <role>: the table's code page (MS-DOS 437) cannot hold <U+20AC>", converts none and gives false.
bool TypedTextsToTable(std::initializer_list<std::pair<std::string, std::string*>> texts);

}  // namespace zy
