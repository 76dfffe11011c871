// Presentation parameters (pairs of a parameter number and a value) and colour numbers.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/value/value.h"

namespace xpp {

enum PresParamId : int {
    PP_FGCLR = 2,          // foreground colour: a colour number
    PP_BGCLR = 4,          // background colour: a colour number
    PP_COMBO_LOOK = 12,    // look of a combo box (accepted, no effect)
    PP_COMPOUNDNAME = 15,  // font as "size.Face", e.g. "8.Arial"
};

// {parameter, value} pairs in the order given; a later pair overrides an earlier one of the same number.
using PresParams = std::vector<std::pair<int, Value>>;

// Colour numbers: the fixed palette from -2 upward, system colours below.
enum ColorNumber : int {
    CLR_TRANSPARENT = -255,
    CLR_WHITE = -2,
    CLR_BLACK = -1,
    CLR_BACKGROUND = 0,
    CLR_BLUE = 1,
    CLR_RED = 2,
    CLR_PINK = 3,
    CLR_GREEN = 4,
    CLR_CYAN = 5,
    CLR_YELLOW = 6,
    CLR_NEUTRAL = 7,
    CLR_DARKGRAY = 8,
    CLR_DARKBLUE = 9,
    CLR_DARKRED = 10,
    CLR_DARKPINK = 11,
    CLR_DARKGREEN = 12,
    CLR_DARKCYAN = 13,
    CLR_BROWN = 14,
    CLR_PALEGRAY = 15,

    SYSCLR_APPWORKSPACE = -13,
    SYSCLR_DIALOGBACKGROUND = -34,
    SYSCLR_SHADOW = -36,
    SYSCLR_BUTTONMIDDLE = -40,  // button face
    SYSCLR_ENTRYFIELD = -47,    // entry field and list background
    SYSCLR_INFOTEXT = -56,      // tooltip text
    SYSCLR_INFOBACKGROUND = -57,
    SYSCLR_BUTTONTEXT = -58,
};

// A font's compound name split: "8.Arial" -> {8, "Arial"}; {0, ""} when the text has no "size." part.
std::pair<int, std::string> splitCompoundName(const std::string& name);

}  // namespace xpp
