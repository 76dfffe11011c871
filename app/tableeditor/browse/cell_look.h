// The colour block of a field column of the table browse, which also says what a cell shows in place of its
// value where the user must not read the value as it is stored: a NULL, or letters the program's text lacks.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/value/value.h"

namespace zy {

class CellLook : public xpp::Block {
  public:
    // What a cell shows in place of its value's text, asked with the table on the cell's record; nullopt for
    // the value's own text.
    using Text = std::function<std::optional<std::string>()>;
    // `colours`: {fg, bg} (NIL each for the column's own colours).
    CellLook(xpp::Value colours, Text text) : colours_(std::move(colours)), text_(std::move(text)) {}
    std::string className() const override { return "CellLook"; }
    // {fg, bg} and, when the cell shows a text in place of its value, that text third.
    xpp::Value eval(std::span<const xpp::Value> args) override;
    // The same texts in other colours.
    xpp::Value withColours(xpp::Value colours) const;

  private:
    xpp::Value colours_;
    Text text_;
};

// A column's colour block in the colours {fg, bg}: the CellLook it has with those colours, or a block of
// those colours alone.
xpp::Value ColoursKeepingTexts(const xpp::Value& colourBlock, const xpp::Value& colours);

}  // namespace zy
