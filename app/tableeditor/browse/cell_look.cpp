/*
 * Answers a cell's colours with an optional replacement text, and recolours a column by making a
 * new block around the same text callback.
 */
#include "app/tableeditor/browse/cell_look.h"

#include <memory>

namespace zy {

xpp::Value CellLook::eval(std::span<const xpp::Value>) {
    const auto& c = *colours_.arr();
    xpp::Array look{c.at(0), c.at(1)};
    // An empty string still counts as a text and is pushed; only nullopt or an unset callback
    // leaves two elements.
    if (text_)
        if (auto shown = text_()) look.push_back(xpp::Value(std::move(*shown)));
    return xpp::Value::array(std::move(look));
}

xpp::Value CellLook::withColours(xpp::Value colours) const {
    return xpp::Value(xpp::BlockRef(std::make_shared<CellLook>(std::move(colours), text_)));
}

xpp::Value ColoursKeepingTexts(const xpp::Value& colourBlock, const xpp::Value& colours) {
    if (colourBlock.isBlock())
        if (const auto* look = dynamic_cast<const CellLook*>(colourBlock.block().get()))
            return look->withColours(colours);
    return xpp::makeBlock([colours](std::span<const xpp::Value>) { return colours; });
}

}  // namespace zy
