// The code-vault table VAULT: snippets (CODENAME C20, COMMENT C100, CODETYPE C10, CODE M) with the tags
// NAME and TYPE in the order bag VAULT, all in the process's current directory. The main thread keeps it
// open under the alias "VAULT" for the whole run.
#pragma once

namespace zy {

// OpenVault: opens the VAULT table shared in a new work area of the calling thread through the default
// engine, creating the table when its file is missing and building its tags when the bag is missing; adds
// the bag to the order list (no controlling order is set). True when the area "VAULT" is open on return
// (an area already open is left untouched); false when the table could not be created or opened.
bool OpenVault();

}  // namespace zy
