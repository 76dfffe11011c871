#include "platform/sys/settings.h"

#include <string>

namespace xpp {

// Opens or closes the alternate file; implemented with the console output.
void setAlternateFile(const std::string& name, bool additive);

Value set(int n, const Value& v, bool additive) {
    if (n == SET_ALTFILE) setAlternateFile(v.strOrEmpty(), additive);
    return storeSetting(n, v);
}

}  // namespace xpp
