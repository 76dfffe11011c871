// Text helpers shared by the parts of the SLEPic field (value transfer, key engine, focus handling).
#pragma once

#include <string>

namespace zy::slepic {

// Empty: no characters, or nothing but blanks, tabs and line breaks.
bool IsEmpty(const std::string& s);
// The template's input positions: "A", "X", "N", "9", "#", "L", "Y", "!", "," and the blank. Anything else
// is a literal; '\0' (no template character) is neither.
bool IsInput(char m);
// Positions whose character is data when an "@R" text is read back: ",#9AXLN" and also "!" and "Y", which
// the key engine treats as input positions.
bool IsValuePosition(char m);
// The fill rule of numbers: `t` padded on the right to `length` with the fill character, then every fill
// character from the first position on turned into "0", up to the first other character. `t` unchanged when
// there is no fill character.
std::string WithFillAsZeros(const std::string& t, const std::string& fill, int length);
// Replaces the character at p (1-based) with `with` (which may be empty, removing it); appends `with` when p
// lies past the end. `count` characters are replaced.
std::string ReplaceAt(const std::string& t, int p, int count, const std::string& with);

}  // namespace zy::slepic
