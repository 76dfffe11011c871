/*
 * A link is evaluated like a block: without a value it reads the field, with one it writes it,
 * converting between field and control by its form.
 */
#include "app/project/catalogue/catalogue_link.h"

#include "app/common/area_scope.h"
#include "platform/dbe/dbe.h"
#include "platform/value/date.h"
#include "platform/value/text.h"

namespace zy {

CatalogueLink::CatalogueLink(const std::string& alias, const std::string& field, LinkForm form)
    : FieldLink(alias + "->" + field, alias, field), form_(form) {}

xpp::Value CatalogueLink::eval(std::span<const xpp::Value> args) {
    // The field functions below work on the current area, so the link's own area has to be current
    // first.
    AreaScope in(alias());
    if (args.empty() || args[0].isNil()) {
        const xpp::Value v = FieldLink::eval(args);
        if (form_ == LinkForm::Trimmed && v.isString()) return xpp::Value(xpp::rtrim(v.str()));
        if (form_ == LinkForm::DateText && v.isDate()) return xpp::Value(xpp::dtoc(v.date()));
        return v;
    }
    const int pos = xpp::fieldPos(field());
    xpp::Value value = args[0];
    if (form_ == LinkForm::DateText && value.isString()) {
        // A date shown with a two-digit year and left as it was keeps its century: read back through the
        // epoch, 03/05/24 of 2024 would become 1924.
        const xpp::Value stored = xpp::fieldGet(pos);
        // The comparison is made on the text, the form in which the control got the date. An
        // edited text such as 03/06/24 goes through ctod and takes its century from the epoch.
        const bool unchanged = stored.isDate() && xpp::dtoc(stored.date()) == value.str();
        value = unchanged ? stored : xpp::Value(xpp::ctod(value.str()));
    }
    xpp::fieldPut(pos, value);
    // The caller gets back the value it passed, not the date made from it.
    return args[0];
}

int DateTextLength() {
    // An empty date is formatted with blanks at full width, so it measures the format as well as a
    // real date.
    return int(xpp::dtoc(xpp::Date{}).size());
}

xpp::Value MakeCatalogueLink(const std::string& alias, const std::string& field, LinkForm form) {
    return xpp::Value(xpp::BlockRef(std::make_shared<CatalogueLink>(alias, field, form)));
}

}  // namespace zy
