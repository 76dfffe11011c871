// The data link of a snippet editor's control: one field of the vault table, read through its alias.
#pragma once

#include <string>

#include "app/common/field_link.h"

namespace zy {

// A FieldLink on ALIAS->FIELD whose read gives the field's value without trailing blanks when `trimmed`
// (as stored otherwise) and whose write assigns the value to the field of the current record of that area,
// under whatever lock the caller holds. REQUIRES: `alias` and `field` are identifiers.
class VaultLink : public FieldLink {
  public:
    VaultLink(const std::string& alias, const std::string& field, bool trimmed);
    xpp::Value eval(std::span<const xpp::Value> args) override;

  private:
    bool trimmed_;
};

// The link as a block value.
xpp::Value MakeVaultLink(const std::string& alias, const std::string& field, bool trimmed);

}  // namespace zy
