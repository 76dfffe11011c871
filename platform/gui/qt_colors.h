// Colour numbers and presentation parameters on Qt. Internal to the GUI layer.
#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>
#include <optional>

#include "platform/gui/pres_params.h"

namespace xpp::guiimpl {

// The colour a colour number stands for; nullopt for transparent and unknown numbers.
std::optional<QColor> qtColor(int colorNumber);
// A font from a compound name ("10.Arial"); the application font when the name is empty.
QFont qtFont(const std::string& compoundName);
// Sets a widget's foreground or background colour (Qt palette roles text/window/base/button).
void setWidgetColor(QWidget* w, bool foreground, int colorNumber);
void setWidgetFont(QWidget* w, const std::string& compoundName);
// Applies presentation parameters 2, 4 and 15.
void applyPresParams(QWidget* w, const PresParams& pp);

}  // namespace xpp::guiimpl
