/*
 * Collects the thread's active functions from level 1 up to the first empty name, chooses where
 * the report starts, and copies the rest without library frames.
 */
#include "app/common/call_stack.h"

#include "platform/sys/proc_name.h"

namespace zy {

namespace {

bool isLibraryFrame(const std::string& name) {
    return name.rfind("std::", 0) == 0 || name.rfind("__", 0) == 0;
}

bool isRaiseFrame(const std::string& name) {
    return name.rfind("xpp::raise", 0) == 0;
}

}  // namespace

std::vector<CallLevel> CallStack(const std::string& below, int skip) {
    std::vector<CallLevel> all;
    for (int level = 1;; ++level) {
        std::string name = xpp::procName(level);
        if (name.empty()) break;
        all.push_back({std::move(name), xpp::procLine(level)});
    }
    std::size_t start = 0;
    // The size stands for "no raise frame"; otherwise the outermost raise frame wins and `below`
    // and `skip` are ignored.
    std::size_t lastRaise = all.size();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (isRaiseFrame(all[i].name)) lastRaise = i;
    }
    if (lastRaise < all.size()) {
        start = lastRaise + 1;
    } else {
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].name == below) {
                start = i + 1;
                break;
            }
        }
        // Library frames pass uncounted: with skip 1 and frames std::x, A, B, the start lands on
        // B.
        for (int s = 0; s < skip && start < all.size(); ++start) {
            if (!isLibraryFrame(all[start].name)) ++s;
        }
    }
    std::vector<CallLevel> result;
    for (std::size_t i = start; i < all.size(); ++i) {
        if (!isLibraryFrame(all[i].name)) result.push_back(all[i]);
    }
    return result;
}

}  // namespace zy
