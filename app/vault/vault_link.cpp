/*
 * Serves a control's reads and writes through one block: called without a value it reads the
 * field, called with one it stores it.
 */
#include "app/vault/vault_link.h"

#include "app/common/area_scope.h"
#include "platform/dbe/dbe.h"
#include "platform/value/text.h"

namespace zy {

VaultLink::VaultLink(const std::string& alias, const std::string& field, bool trimmed)
    : FieldLink(alias + "->" + field, alias, field), trimmed_(trimmed) {}

xpp::Value VaultLink::eval(std::span<const xpp::Value> args) {
    AreaScope in(alias());
    const int pos = xpp::fieldPos(field());
    // A nil argument also counts as a read, so nil is never written. Trimming touches strings
    // only.
    if (args.empty() || args[0].isNil()) {
        xpp::Value v = FieldLink::eval(args);
        if (trimmed_ && v.isString()) return xpp::Value(xpp::rtrim(v.str()));
        return v;
    }
    xpp::fieldPut(pos, args[0]);
    return args[0];
}

xpp::Value MakeVaultLink(const std::string& alias, const std::string& field, bool trimmed) {
    return xpp::Value(xpp::BlockRef(std::make_shared<VaultLink>(alias, field, trimmed)));
}

}  // namespace zy
