// The pause between two attempts at opening a table, locking a record or appending one.
#pragma once

#include <functional>

namespace zy {

// Waits up to one second for a key press of the calling thread (INKEY(1)); a key that ends the wait is taken.
void RetryWait();

// Replaces what RetryWait does (tests count the attempts and release locks without waiting); an empty
// function restores the real wait. Returns the previous replacement. Program-wide.
using RetryWaiter = std::function<void()>;
RetryWaiter SetRetryWait(RetryWaiter waiter);

}  // namespace zy
