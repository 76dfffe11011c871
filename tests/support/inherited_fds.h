// In a child between fork and exec (or _exit): closes every descriptor it inherited from 3 up, but `keep1`
// and `keep2` (-1 for none). Only async-signal-safe calls; one call per gap, however many descriptors are
// open.
#pragma once

#include <unistd.h>

#include <utility>

namespace zytest {

inline void closeInherited(int keep1, int keep2 = -1) {
    if (keep1 > keep2) std::swap(keep1, keep2);
    unsigned from = 3;
    for (int keep : {keep1, keep2}) {
        if (keep < int(from)) continue;
        if (unsigned(keep) > from) ::close_range(from, unsigned(keep) - 1, 0);
        from = unsigned(keep) + 1;
    }
    ::close_range(from, ~0u, 0);
}

}  // namespace zytest
