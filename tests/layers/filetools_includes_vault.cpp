// Compiled as a file of app/filetools: the vault lies beside the file tools, not below, so this include must
// not be found.
#include "app/vault/vault_wnd.h"
