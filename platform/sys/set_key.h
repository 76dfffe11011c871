// SETKEY(): the calling thread's table of application key handlers: a code block bound to a key code
// (keys of platform/gui/keys.h). Whoever handles keys may ask it first; binding runs nothing by itself.
#pragma once

#include "platform/value/value.h"

namespace xpp {

// SETKEY(nKey): the block bound to nKey in the calling thread, NIL when none.
Value setKey(int nKey);
// SETKEY(nKey, bBlock): binds bBlock (NIL unbinds) and returns the block bound before.
Value setKey(int nKey, const Value& bBlock);

}  // namespace xpp
