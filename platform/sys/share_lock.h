// Windows-style share modes between open files, on open-file-description locks (F_OFD_SETLK), so that
// two opens in one process exclude each other as well as opens in other processes.
#pragma once

namespace xpp {

// What an open wants to do and what it denies to every other open of the same file.
struct ShareMode {
    bool read = false;
    bool write = false;
    bool denyRead = false;
    bool denyWrite = false;
};

// Takes the share locks of `mode` on the open descriptor `fd` (shared locks on reserved bytes far past any
// data; they stay until the descriptor is closed). False with errno EAGAIN when another open conflicts: it
// denies what `mode` wants, or wants what `mode` denies. The check and the taking are one step across
// processes when `fd` can write; a descriptor that cannot read only checks (open files read-write where
// the file allows it).
bool acquireShareLocks(int fd, const ShareMode& mode);

// True when some open description holds share locks on the file open as `fd` (another open of it exists
// through FOPEN or a table engine that uses these locks).
bool shareLocksHeld(int fd);

}  // namespace xpp
