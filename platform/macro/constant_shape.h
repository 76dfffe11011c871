// Blocks whose value is a constant, so that whoever evaluates them in bulk (a scan) may take the value
// instead of evaluating them.
#pragma once

#include "platform/value/value.h"

namespace xpp {

// Whether `block` was compiled from an expression that is the logical literal .T. alone (a ".T." condition,
// as blank FOR and WHILE texts become); false for every other block.
bool constantTrue(const Block& block);

}  // namespace xpp
