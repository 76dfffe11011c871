/*
 * Looks a key up in the controlling order, then checks the found record against its own evaluated
 * key; a miss answers false, while a hit whose key disagrees is raised as a fatal error.
 */
#include "app/project/catalogue/catalogue_seek.h"

#include "app/project/catalogue/catalogue_files.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/macro/compile.h"
#include "platform/sys/error.h"
#include "platform/value/text.h"

namespace zy {

bool SeekRow(const std::string& key) {
    if (!xpp::dbSeek(xpp::Value(key))) return false;
    const xpp::Value own = xpp::evalMacro(xpp::ordKey());
    // Only the first key.size() characters are compared, so the key "AB" accepts a record keyed
    // "AB12".
    if (own.isString() && own.str().compare(0, key.size(), key) == 0) return true;
    const std::string held = own.isString() ? own.str() : std::string("of another type");
    auto e =
        xpp::makeError(xpp::XPP_ERR_CORRUPT, 0,
                       "its tag " + xpp::upper(xpp::ordName()) + " finds record " +
                           std::to_string(xpp::recNo()) + " for the key \"" + xpp::alltrim(key) +
                           "\", which holds \"" + xpp::alltrim(held) + "\" (it was made for another table)",
                       "DBSEEK");
    e->fileName = CatalogueIndexFile(xpp::alias());
    xpp::raiseFatal(e);
}

}  // namespace zy
