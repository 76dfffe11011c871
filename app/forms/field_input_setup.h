// The keyboard handling of a data-bound control by the type of the table field its data link names.
#pragma once

#include <string>

#include "platform/gui/xbp_window.h"

namespace zy {

// The field name in a data link's text form: what follows the last ">", up to the first " ", ":", "'", ","
// or ")".
std::string FieldNameOfLink(const std::string& linkText);

// Installs on `control` the keyboard mask of its field's type, found in `structure` (rows {name, type,
// len, dec}) by the field its data link names (a FieldLink by its field name, letter case ignored; any other
// block by FieldNameOfLink of its text): entry fields of character fields and controls whose field
// is not found get SLEatK, numbers SLENumeric with the field's length and decimals, logicals SLELogical
// (entry fields) or SLEMove (check boxes), dates SLEDate and the date check when the field is left; memo
// fields get nothing. A picture field (SLEPic) gets instead its buffer length and picture by the field's
// type: "X" per character, nines with the decimals' point, "Y", or the date template of the locale's order
// (dates also keep their layout on Delete); memo fields nothing, other types the text mask. Controls without
// a cursor (check boxes, edits) only get the focus moves where an entry-field mask applies.
void InstallFieldInput(xpp::XbpWindow& control, const xpp::Value& structure);

}  // namespace zy
