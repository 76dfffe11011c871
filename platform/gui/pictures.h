// Pictures by resource number (icons, bitmaps). The pictures are drawn by the GUI layer itself.
// Internal to the GUI layer.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace xpp::guiimpl {

// The picture with resource number `id`, `size` pixels square (bitmaps of 1000 and more: 320 x 200).
QPixmap picturePixmap(int id, int size = 32);
QIcon pictureIcon(int id);
// The size-grip mark (the symbol face's glyph "p"): three diagonal ridges in the lower-right corner of a
// `size`-pixel square, drawn in `color`.
QPixmap sizeGripPixmap(int size, const QColor& color);

}  // namespace xpp::guiimpl
