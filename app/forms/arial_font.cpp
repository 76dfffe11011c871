/*
 * Adds the font entry behind whatever entries the caller passed.
 */
#include "app/forms/arial_font.h"

namespace zy {

xpp::PresParams WithArialFont(xpp::PresParams aPP) {
    aPP.emplace_back(xpp::PP_COMPOUNDNAME, xpp::Value("8.Arial"));
    return aPP;
}

}  // namespace zy
