#include "platform/gui/shared_palette_style.h"

#include <QStyleOption>
#include <algorithm>

namespace xpp::guiimpl {

// Draws with the shared palette of the option's colours for the scope, and puts the option's own back. The
// options that widgets hand to a style are their own objects, made for the one drawing.
class SharedPaletteStyle::Swap {
  public:
    Swap(const SharedPaletteStyle& style, const QStyleOption* opt)
        : opt_(const_cast<QStyleOption*>(opt)), own_(opt ? opt->palette : QPalette()) {
        if (!opt_) return;
        const QPalette::ColorGroup group = own_.currentColorGroup();
        opt_->palette = style.shared(own_);
        opt_->palette.setCurrentColorGroup(group);
    }
    ~Swap() {
        if (opt_) opt_->palette = own_;
    }
    Swap(const Swap&) = delete;
    Swap& operator=(const Swap&) = delete;

  private:
    QStyleOption* opt_;
    QPalette own_;
};

const QPalette& SharedPaletteStyle::shared(const QPalette& palette) const {
    auto it = std::find(palettes_.begin(), palettes_.end(), palette);  // same colours (QPalette::operator==)
    if (it == palettes_.end()) {
        if (palettes_.size() >= kKept) palettes_.pop_back();
        palettes_.insert(palettes_.begin(), palette);
    } else if (it != palettes_.begin()) {
        std::rotate(palettes_.begin(), it, it + 1);
    }
    return palettes_.front();
}

void SharedPaletteStyle::drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                                       const QWidget* w) const {
    Swap swap(*this, opt);
    QProxyStyle::drawPrimitive(pe, opt, p, w);
}

void SharedPaletteStyle::drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p,
                                     const QWidget* w) const {
    Swap swap(*this, opt);
    QProxyStyle::drawControl(ce, opt, p, w);
}

void SharedPaletteStyle::drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                                            const QWidget* w) const {
    Swap swap(*this, opt);
    QProxyStyle::drawComplexControl(cc, opt, p, w);
}

}  // namespace xpp::guiimpl
