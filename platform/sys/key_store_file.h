// The file that keeps the key store (the registry substitute): one file per user, read whole and replaced
// whole. A change is made under an advisory lock on a lock file beside it, written to a temporary file and
// renamed over the old one, so that programs that change it at the same time never lose each other's
// changes and a reader always sees a whole file.
#pragma once

#include <functional>
#include <string>

#include "platform/sys/key_tree.h"

namespace xpp {

// The store file: the path set with setKeyStorePath; else the environment variable ZYUTILITY_REGISTRY when
// it is set and not empty; else "zyutility/registry.keys" in $XDG_CONFIG_HOME, or in ~/.config when that is
// not set.
std::string keyStorePath();
// Sets the store file for the whole program ("" goes back to the environment's choice). Program-wide, as the
// store is.
void setKeyStorePath(std::string path);

// Result codes of the store, as the registry functions give them (key_store.h has the full list).
inline constexpr long kKeyStoreCorrupt = 1009;    // ERROR_BADDB: the file is no store written here
inline constexpr long kKeyStoreLockTimeout = 33;  // ERROR_LOCK_VIOLATION: the lock was held for too long

// Reads the store into `tree`. A missing file is an empty store (0). Otherwise 0, kKeyStoreCorrupt, or the
// Windows number of the failed read (os_error.h).
long loadKeyStore(KeyTree& tree);

// Runs `change` on the store under the lock. When it answers 0 and `changed` was set, the tree is written
// back (the store's folder made when missing). Answers `change`'s code, or the code of the failed lock, read
// or write; a failed write leaves the old file as it was.
long updateKeyStore(const std::function<long(KeyTree& tree, bool& changed)>& change);

}  // namespace xpp
