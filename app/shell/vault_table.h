// The code-vault table VAULT: snippets (CODENAME C20, COMMENT C100, CODETYPE C10, CODE M) with the tags
// NAME and TYPE in the order bag VAULT, all in the process's current directory. The main thread keeps it
// open under the alias "VAULT" for the whole run.
#pragma once

#include <string>

namespace zy {

// The answer of OpenVault: whether the area "VAULT" is open, and why not, in words.
struct VaultOpen {
    bool opened = false;
    // Why the table could not be made, opened or indexed: the file, its folder and what to do; empty when it
    // opened, or when the open was refused without an error (the table held exclusively elsewhere).
    // A damaged vault file, and a table missing while its memo or index file is there, are told here
    // without a file being opened, made or changed.
    std::string why;
    explicit operator bool() const { return opened; }
};

// OpenVault: opens the VAULT table shared in a new work area of the calling thread through the default
// engine, creating the table when its file is missing and building its tags when the bag is missing; adds
// the bag to the order list (no controlling order is set). Opened when the area "VAULT" is open on return
// (an area already open is left untouched); not opened when the table could not be created or opened. A
// run-time error on the way (a folder that takes no new file, a full disk, a file that cannot be opened for
// writing, a damaged file) reaches no error box: it comes back in `why`, with the area closed and no file of
// the vault that this call made left behind.
VaultOpen OpenVault();

// What the user reads when the vault could not be opened for the reason `why` (VaultOpen::why): "Could not
// open VAULT.DBF: ", `why`, and that the program goes on without the vault until Vault > Vault opens it.
std::string VaultRefusedText(const std::string& why);

}  // namespace zy
