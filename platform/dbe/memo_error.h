// The error of a memo reference that points outside its memo file.
#pragma once

#include <string>

namespace xpp {

// Raises genCode 73 for a damaged memo reference (canDefault). Returns when the handler chose the default:
// the caller then reads the empty value.
void raiseBadMemo(const std::string& path, const std::string& reason);

}  // namespace xpp
