#include "app/common/field_fit.h"

#include "app/common/expression_test.h"
#include "app/common/table_text.h"
#include "app/common/utilities.h"
#include "platform/dbe/dbe.h"
#include "platform/sys/error.h"
#include "platform/value/code_page.h"
#include "platform/value/convert.h"
#include "platform/value/text.h"

namespace zy {

namespace {

// The field as the browse heads its column: NAME [T,len,dec].
std::string FieldCaption(int pos) {
    const xpp::Value rows = xpp::dbStruct();
    const auto& r = *(*rows.arr())[std::size_t(pos - 1)].arr();
    return FieldItem(r[0].str(), r[1].str(), Ntrim(r[2]), Ntrim(r[3]));
}

// The value as the user gave it: a number with the decimals it carries (all its digits when it carries
// none), not cut to a width as STR() would show it ("*****").
std::string ValueText(const xpp::Value& value) {
    if (!value.isNumber()) return xpp::alltrim(XtoC(value).strOrEmpty());
    const auto& n = value.numInfo();
    return n.len >= 0 ? xpp::cFixed(n.v, int(n.dec)) : xpp::cGeneral(n.v, 15);
}

// Whether text `value` of a UTF-8 table is too long for character field `pos`: the field would keep part of
// a character. The blanks after the text may go.
bool Utf8Overflow(int pos, const xpp::Value& value) {
    if (!value.isString() || value.isMemo() || xpp::dbCodePage() != xpp::kCodePageUtf8) return false;
    const xpp::Value rows = xpp::dbStruct();
    const auto& r = *(*rows.arr())[std::size_t(pos - 1)].arr();
    if (r[1].str() != "C") return false;
    std::string text = value.str();
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text.size() > std::size_t(r[2].num());
}

}  // namespace

std::optional<std::string> FieldRefusal(int pos, const xpp::Value& value) {
    if (Utf8Overflow(pos, value)) return ValueText(ShownValue(value)) + " does not fit " + FieldCaption(pos);
    switch (xpp::fieldFault(pos, value)) {
        case 0:
            return std::nullopt;
        case xpp::XPP_ERR_FIELD_LEN:
            return ValueText(value) + " does not fit " + FieldCaption(pos);
        default:
            return "a value of type " + std::string(1, value.valtype()) + " does not suit " +
                   FieldCaption(pos);
    }
}

std::optional<std::string> GivenValueRefusal(int pos, const xpp::Value& given) {
    const int cp = xpp::dbCodePage();
    if (cp != xpp::kCodePageProgram && given.isString()) {
        if (auto why = CodePageRefusal(given.str())) return why;
        const xpp::Value now = xpp::fieldGet(pos);
        bool whole = true;
        if (now.isString()) xpp::programText(cp, now.str(), &whole);
        if (!whole)
            return FieldCaption(pos) + " holds characters that " + xpp::codePageName(xpp::kCodePageProgram) +
                   " cannot show";
    }
    return FieldRefusal(pos, TableValue(given));
}

}  // namespace zy
