// The program's widget style: the platform's own, drawing every control with one palette object per set of
// colours. Internal to the GUI layer; GUI thread only.
//
// The style keeps what it paints (button faces, frames, scroll bars, combo boxes) in Qt's pixmap cache under
// the identity of the palette it drew with. A control with colours of its own (a presentation colour, or a
// parent that has one) has a palette object of its own, so every window opened added entries that no later
// window could find, and the cache kept them, pixmaps of windows long closed, until it was full. Drawn with
// the one palette of their colours, the controls of a window opened again find what the last one left.
#pragma once

#include <QPalette>
#include <QProxyStyle>
#include <vector>

namespace xpp::guiimpl {

class SharedPaletteStyle : public QProxyStyle {
  public:
    // Over the application's default style.
    SharedPaletteStyle() = default;

    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w = nullptr) const override;
    void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p,
                     const QWidget* w = nullptr) const override;
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w = nullptr) const override;

    // The palette object kept for the colours of `palette` (the one given, the first time those colours
    // are seen). At most kKept sets of colours are kept, the least recently drawn with dropped first.
    const QPalette& shared(const QPalette& palette) const;
    static constexpr std::size_t kKept = 64;

  private:
    class Swap;
    mutable std::vector<QPalette> palettes_;  // the most recently drawn with first
};

}  // namespace xpp::guiimpl
