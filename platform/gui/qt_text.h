// Text at the GUI boundary: the application's strings are Windows-1252 bytes, Qt's are Unicode.
// Internal to the GUI layer.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace xpp::guiimpl {

QString toQt(std::string_view cp1252);
// Characters Windows-1252 cannot hold become '?'.
std::string fromQt(const QString& s);
// A caption with the "~" selection-letter marker as Qt's "&" marker ("&" itself doubled, "~~" a "~").
QString mnemonicToQt(std::string_view caption);
// A caption without its "~" / "&" markers ("~~" and "&&" as one), for comparisons.
std::string plainCaption(std::string_view caption);
// A text Qt shows, without its "&" markers ("&&" as one): what the user reads.
std::string plainQtText(const QString& text);

}  // namespace xpp::guiimpl
