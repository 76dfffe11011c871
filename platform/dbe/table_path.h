// File names of tables and their companions: separators, default extensions, case-blind lookup.
#pragma once

#include <string>
#include <string_view>

namespace xpp {

// "\" becomes "/"; a relative name is taken in SET(7)'s default folder when that is set.
std::string normalizePath(std::string_view name);
// Appends `ext` (with its point) when the file part of `path` has no extension.
std::string withDefaultExtension(std::string path, std::string_view ext);
// `path` when it exists; otherwise the existing file whose name differs only in letter case (resolvePath of
// sys/path.h); otherwise `path` unchanged.
std::string findFile(const std::string& path);
bool fileExists(const std::string& path);
// The path with its last three characters replaced by `ext3`, in the letter case of those characters
// ("A.dbf" + "fpt" -> "A.fpt", "A.DBF" -> "A.FPT").
std::string companionPath(const std::string& path, std::string_view ext3);
// The extension `ext` (with its point, ".cdx") in the letter case of the extension of `path`: upper case when
// that has letters and none in lower case ("A.DBF" -> ".CDX"), else lower case ("a.dbf", "A.Dbf" -> ".cdx"),
// as a table's companion files are named beside it.
std::string extensionCasedAs(std::string_view path, std::string_view ext);
// The file part without folder and extension.
std::string fileStem(std::string_view path);
// The order name an order file's name gives where no name is stored for it (every NTX file made without a
// tag name, a CDX tag made without one): the file part without folder and extension (a leading "." is no
// extension's), upper-cased in the program's text as the user reads it (shownDiskName: "ünï.ntx" gives
// "ÜNÏ", a character the code page lacks as "<U+65E5>"). Selecting an order by that name finds it.
std::string orderNameOfFile(std::string_view path);

}  // namespace xpp
