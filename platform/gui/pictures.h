// Pictures by resource number (icons, bitmaps). The pictures are drawn by the GUI layer itself.
// Internal to the GUI layer.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace xpp::guiimpl {

// The picture with resource number `id`, `size` pixels square (bitmaps of 1000 and more: 320 x 200).
QPixmap picturePixmap(int id, int size = 32);
// The icon of picture `id` (16, 32 and 48 pixels square): one icon object per picture, whoever asks.
QIcon pictureIcon(int id);
// A picture of the directory trees by bitmap number: 100 drive, 101 open folder, 102 folder, 103 to 107 files
// (.BMP, .JPG, .GIF, .HTM, any other), the desktop's own icons; other numbers as picturePixmap.
QPixmap treePicture(int id, int size);
// The size-grip mark (the symbol face's glyph "p"): three diagonal ridges in the lower-right corner of a
// `size`-pixel square, drawn in `color`.
QPixmap sizeGripPixmap(int size, const QColor& color);

}  // namespace xpp::guiimpl
