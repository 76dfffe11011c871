// The language table: pairs of a text as the program shows it (BASE, C 75) and its translation (TRANSLATE,
// C 100), with the orders BASE and TRANS on them, and the current language LanguageDB, which names the
// table's file. Caption translation (caption_translation.h) looks texts up in it and records the texts it
// does not know as rows without a translation.
#pragma once

#include <optional>
#include <string>

namespace zy {

// The current language: one text for the whole program (set and read from any thread under a lock), empty
// at start and while no language is named.
std::string LanguageDB();
// Names the language (nullopt: none). Opens nothing and leaves translated windows as they are.
void SetXlateDB(std::optional<std::string> cXlate = std::nullopt);

// A language name is a plain name or one holding ".DBF" (any letter case): the table's file, its base name
// (the alias and the first order file's name) follow from it.
std::string XlateTableFile(const std::string& langDB);
std::string XlateBaseName(const std::string& langDB);
// True when the language's table file exists where the table engine looks for plain names.
bool XlateTableExists(const std::string& langDB);
// Creates the language's table with the thread's default engine.
void CreateXlateTable(const std::string& langDB);

// For the translation code: makes the language table of `langDB` (not empty) usable in the calling thread,
// creating the table and building its orders when missing, and selects its work area. `openedHere` tells
// the caller to close the area when done; a table that was already open is left open. Failures raise the
// table engine's run-time errors.
struct XlateArea {
    std::string alias;
    bool openedHere = false;
};
XlateArea OpenXlateDB(const std::string& langDB);

}  // namespace zy
