// Captions of menu items, buttons and tabs: "~" before a letter makes it the selection letter, "~~" is a "~"
// shown as it is. Names of files, tables and projects shown in a caption are written with literalCaption, so
// that a "~" in a name is no selection letter.
#pragma once

#include <string>
#include <string_view>

namespace xpp {

// `text` as a caption that shows it as it is: every "~" doubled.
std::string literalCaption(std::string_view text);

// What caption `caption` shows: its selection-letter marks dropped, each "~~" as one "~". For a caption made
// by literalCaption, the text it was made of.
std::string captionText(std::string_view caption);

}  // namespace xpp
