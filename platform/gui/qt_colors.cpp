/*
 * Turns the application's colour numbers and compound font names into Qt colours and fonts and
 * puts them on widgets. applyPresParams hands each pair it knows to setWidgetColor or
 * setWidgetFont, which look the value up through qtColor or qtFont. Fixed palette numbers come
 * from a constant table, system numbers from the application's palette as it is at the time of the
 * call.
 */
#include "platform/gui/qt_colors.h"

#include <QApplication>
#include <QPalette>

namespace xpp {

// Splits at the first dot, so a face may hold further dots: "10.Arial" gives {10, "Arial"}.
// Without a dot, or with anything but digits before it, the result is {0, ""}, which qtFont takes
// as no font given.
std::pair<int, std::string> splitCompoundName(const std::string& name) {
    const auto dot = name.find('.');
    if (dot == std::string::npos || dot == 0) return {0, ""};
    int size = 0;
    for (std::size_t i = 0; i < dot; ++i) {
        if (name[i] < '0' || name[i] > '9') return {0, ""};
        size = size * 10 + (name[i] - '0');
    }
    return {size, name.substr(dot + 1)};
}

}  // namespace xpp

namespace xpp::guiimpl {

namespace {

QColor systemColor(int n) {
    const QPalette pal = QApplication::palette();
    switch (n) {
        case SYSCLR_APPWORKSPACE:
            return pal.color(QPalette::Dark);
        case SYSCLR_DIALOGBACKGROUND:
            return pal.color(QPalette::Window);
        case SYSCLR_SHADOW:
            return pal.color(QPalette::Shadow);
        case SYSCLR_BUTTONMIDDLE:
            return pal.color(QPalette::Button);
        case SYSCLR_ENTRYFIELD:
            return pal.color(QPalette::Base);
        case SYSCLR_INFOTEXT:
            return pal.color(QPalette::ToolTipText);
        case SYSCLR_INFOBACKGROUND:
            return pal.color(QPalette::ToolTipBase);
        case SYSCLR_BUTTONTEXT:
            return pal.color(QPalette::ButtonText);
        default:
            // Other numbers from -99 to -3 fall back to the text colour; the rest, such as -255 or
            // 16, give an invalid QColor, which qtColor turns into nullopt.
            return n <= -3 && n > -100 ? pal.color(QPalette::WindowText) : QColor();
    }
}

// A control's own colour, while it is enabled: disabled, it looks as the style draws a disabled control.
void setEnabledColor(QPalette& pal, QPalette::ColorRole role, const QColor& c) {
    for (auto group : {QPalette::Active, QPalette::Inactive}) pal.setColor(group, role, c);
}

}  // namespace

std::optional<QColor> qtColor(int n) {
    static const QColor kPalette[] = {QColor(255, 255, 255), QColor(0, 0, 0),       QColor(255, 255, 255),
                                      QColor(0, 0, 255),     QColor(255, 0, 0),     QColor(255, 0, 255),
                                      QColor(0, 255, 0),     QColor(0, 255, 255),   QColor(255, 255, 0),
                                      QColor(204, 204, 204), QColor(128, 128, 128), QColor(0, 0, 128),
                                      QColor(128, 0, 0),     QColor(128, 0, 128),   QColor(0, 128, 0),
                                      QColor(0, 128, 128),   QColor(128, 128, 0),   QColor(192, 192, 192)};
    // The table starts at number -2, hence the offset: -2 takes entry 0 and 15 takes entry 17, the
    // last. The bounds must change along with the table.
    if (n >= -2 && n <= 15) return kPalette[n + 2];
    const QColor c = systemColor(n);
    if (!c.isValid()) return std::nullopt;
    return c;
}

QFont qtFont(const std::string& compoundName) {
    QFont f = QApplication::font();
    const auto [size, face] = splitCompoundName(compoundName);
    // Size 0 keeps the application font whole, so "Arial" without a size does not even change the
    // face.
    if (size > 0) {
        f.setPointSize(size);
        f.setFamily(QString::fromStdString(face));
    }
    return f;
}

void setWidgetColor(QWidget* w, bool foreground, int n) {
    QPalette pal = w->palette();
    const auto c = qtColor(n);
    if (foreground) {
        if (!c) return;
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            setEnabledColor(pal, role, *c);
        w->setPalette(pal);
        return;
    }
    // A background without a colour switches the fill off, while a foreground without one leaves
    // the widget as it was.
    if (!c) {
        w->setAutoFillBackground(false);
        return;
    }
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) setEnabledColor(pal, role, *c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void setWidgetFont(QWidget* w, const std::string& compoundName) {
    w->setFont(qtFont(compoundName));
}

void applyPresParams(QWidget* w, const PresParams& pp) {
    // Pairs are applied in order, so a later colour or font replaces an earlier one; unknown
    // numbers and values of the wrong type are skipped.
    for (const auto& [id, value] : pp) {
        if ((id == PP_FGCLR || id == PP_BGCLR) && value.isNumber())
            setWidgetColor(w, id == PP_FGCLR, int(value.num()));
        else if (id == PP_COMPOUNDNAME && value.isString())
            setWidgetFont(w, value.str());
    }
}

}  // namespace xpp::guiimpl
