// TRANSFORM(value, picture): functions @R @D @L @! @Z @B @X @C @( @E and templates 9 # X A N L Y ! , . * $
// and literal characters.
#pragma once

#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace xpp {

std::string transform(const Value& v, std::string_view picture);

}  // namespace xpp
