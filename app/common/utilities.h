// Small helpers used throughout the system: default arguments, number and value formatting, list
// splitting and the centring arithmetic of dialogs. None of them keeps state.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"

namespace zy {

// Assigns `xval` to `x` when `x` is NIL; any other value (false and 0 included) stays.
void Default(xpp::Value& x, const xpp::Value& xval);

// The platform's default number-to-text conversion without its leading blanks: 71 -> "71", -5 -> "-5".
// "" for a value that is no number.
std::string Ntrim(const xpp::Value& nVal);

// A value as text: numbers by the default conversion (leading blanks kept), texts unchanged, dates as
// "YYYYMMDD" (eight blanks when empty), logicals "Y"/"N", memos trimmed on both sides; NIL for any other
// type (array, block, object, NIL).
xpp::Value XtoC(const xpp::Value& obj);

// Splits a comma-separated list into its items, each trimmed on both sides. A text without a comma gives
// itself trimmed as the one item ("" included); a comma at the end adds no item, a comma at the start gives
// an empty first item, two commas in a row give an empty item between them.
std::vector<std::string> ListToArray(std::string_view cList);

// The position at which something of `aSize` {width, height} sits centred in `aRefSize`: each coordinate
// (ref - size) / 2 truncated toward zero, so a larger thing gets a negative position.
std::array<long, 2> CenterPos(const std::array<long, 2>& aSize, const std::array<long, 2>& aRefSize);

}  // namespace zy
