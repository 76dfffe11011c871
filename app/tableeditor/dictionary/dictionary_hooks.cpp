/*
 * Keeps one replaceable callback per dictionary command in a single table for the whole program,
 * guarded by a mutex because editor threads share it.
 */
#include "app/tableeditor/dictionary/dictionary_hooks.h"

#include <array>
#include <mutex>
#include <utility>

namespace zy::dict {

namespace {

struct Entries {
    std::mutex lock;
    std::array<std::function<void()>, 5> entry;
};
// Program-wide: the modules install their commands once for every editor thread.
Entries& entries() {
    static Entries e;
    return e;
}

}  // namespace

std::function<void()> SetDictCommand(DictCommand command, std::function<void()> entry) {
    auto& e = entries();
    std::scoped_lock guard(e.lock);
    return std::exchange(e.entry[std::size_t(command)], std::move(entry));
}

void RunDictCommand(DictCommand command) {
    std::function<void()> fn;
    {
        auto& e = entries();
        std::scoped_lock guard(e.lock);
        fn = e.entry[std::size_t(command)];
    }
    // Called on a copy after the lock is released: the mutex is not recursive, so an entry that
    // itself set or ran a command would deadlock under it.
    if (fn) fn();
}

}  // namespace zy::dict
