// Run-time errors of the CDX engine (subsystem "CDXDBE").
#pragma once

#include <string>

namespace xpp {

// Raises "internal data structures corrupted" for the index file `path`; `what` says what was wrong.
[[noreturn]] void cdxCorrupt(const std::string& path, const std::string& what);
// Raises the error `genCode` for an operating-system failure (errno `err`) on `path`.
[[noreturn]] void cdxOsError(int genCode, const std::string& path, int err, const std::string& operation);
// Raises a CDXDBE error with `genCode` and `description`.
[[noreturn]] void cdxError(int genCode, const std::string& path, const std::string& description);

}  // namespace xpp
