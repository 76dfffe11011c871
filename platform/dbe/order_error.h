// Run-time errors of the order layer and order components.
#pragma once

#include <string>

namespace xpp {

// Raises a run-time error (severity error, no retry/default/substitute) for an order file and never returns.
// `subSystem` names the component ("NTXDBE"); osCode is the Windows-compatible number (0 when none).
[[noreturn]] void raiseOrderError(int genCode, const std::string& description, const std::string& fileName,
                                  const std::string& operation, int osCode = 0,
                                  const std::string& subSystem = "NTXDBE");

}  // namespace xpp
