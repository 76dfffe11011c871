// The data links of the catalogue's record windows: one field of a named work area, read and written in the
// form the window's control shows it.
#pragma once

#include <string>

#include "app/common/field_link.h"

namespace zy {

enum class LinkForm {
    Trimmed,    // read without trailing blanks, written as given
    Unchanged,  // read and written as stored (memos, logicals, the engine name)
    DateText,   // read as the date's text in the thread's date format, written as the date that text reads as
                // (a text equal to the stored date's text writes the stored date: its century is kept)
};

// A FieldLink on ALIAS->FIELD in `form`; the write assigns the field of the current record of that area under
// whatever lock the caller holds. REQUIRES: `alias` and `field` are identifiers.
class CatalogueLink : public FieldLink {
  public:
    CatalogueLink(const std::string& alias, const std::string& field, LinkForm form);
    xpp::Value eval(std::span<const xpp::Value> args) override;

  private:
    LinkForm form_;
};

// The characters of a date's text in the calling thread's date format (8 for "mm/dd/yy", 10 with the
// century): the buffer length of a DateText field, so that a four-digit year is neither cut on showing nor
// read back as another century.
int DateTextLength();

// The link as a block value.
xpp::Value MakeCatalogueLink(const std::string& alias, const std::string& field, LinkForm form);

}  // namespace zy
