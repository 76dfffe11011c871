/*
 * Splits a picture into a function code and a template, formats values into the field's text
 * through them, and reads the text back as a value. The picture comes first: setData formats with
 * the one in force, and a later setPicture leaves the text already shown as it is. setData also
 * records the value's type in orgDataType, by which valueOf chooses how to read the text, and the
 * formatted text in orgValue, which change detection compares with and undo restores.
 */
#include "app/picmask/sle_pic.h"

#include "app/picmask/sle_pic_text.h"
#include "platform/value/convert.h"
#include "platform/value/date.h"
#include "platform/value/locale.h"
#include "platform/value/text.h"
#include "platform/value/transform.h"

namespace zy {

using namespace slepic;

SLEPic::SLEPic(xpp::XbpPartRef parent, xpp::XbpPartRef owner, xpp::Point pos, xpp::Size size,
               xpp::PresParams pp, bool visible)
    : xpp::XbpSle(std::move(parent), std::move(owner), pos, size, std::move(pp), visible) {
    cDecimalPoint = xpp::setLocale(xpp::NLS_SDECIMAL);
    cThousand = xpp::setLocale(xpp::NLS_STHOUSAND);
    cDateSeperator = xpp::setLocale(xpp::NLS_SDATE);
    cCurrency = xpp::setLocale(xpp::NLS_SCURRENCY);
}

void SLEPic::create() {
    xpp::XbpSle::create();
    // A DataType assigned beforehand decides how the text is read until setData records the type
    // of a value.
    if (orgDataType != DataType) orgDataType = DataType;
}

SLEPic& SLEPic::setPicture(const std::string& picture) {
    std::string p = picture;
    isAtR = false;
    if (p.find("@K") != std::string::npos) {
        IsatK = true;
        // The first "@" and the first "K" go, wherever each stands.
        const std::size_t at = p.find('@');
        // "@K 999" becomes "K 999", then " 999", and the trimming leaves "999"; "@K@R 99" leaves
        // "@R 99" for the split below.
        p.erase(at, 1);
        const std::size_t k = p.find('K');
        if (k != std::string::npos) p.erase(k, 1);
        p = xpp::ltrim(p);
    } else {
        IsatK = false;
    }
    Picture_ = p;
    if (const std::size_t a = Picture_.find('@'); a != std::string::npos) {
        // The function code is the "@" and the one character after it: "@R 999-999" gives cFunc
        // "@R" and cMask "999-999".
        cMask = xpp::ltrim(a + 2 < Picture_.size() ? Picture_.substr(a + 2) : std::string());
        cFunc = xpp::rtrim(Picture_.substr(0, std::min(a + 2, Picture_.size())));
        if (cFunc == "@D" && IsEmpty(cMask)) {
            DataType = "D";
            Holdformat = true;
            const std::string order = xpp::setLocale(xpp::NLS_IDATE);
            const std::string year = xpp::setLocale(xpp::NLS_ICENTURY) == "1" ? "9999" : "99";
            // Month first and day first share a template, since only the places of the digits
            // matter to it. Clearing cFunc lets the field go on as one with a plain template.
            if (!order.empty() && xpp::contains(order, "01")) {
                cMask = "99/99/" + year;
                cFunc.clear();
            } else if (order == "2") {
                cMask = year + "/99/99";
                cFunc.clear();
            }
        } else if (cFunc == "@R") {
            isAtR = true;
        } else if (cFunc == "@L" && !IsEmpty(cMask)) {
            // "@L 09999" gives the fill character "0" and the template "9999".
            cLMask = cMask.substr(0, 1);
            cMask = cMask.substr(1);
        }
    } else {
        cMask = Picture_;
        cFunc.clear();
        if (DataType == "D") Holdformat = true;
    }
    // Unlike the "@L" character, a leading star stays in the template as a position, and it gives
    // way to a fill character already set.
    if (!IsEmpty(cMask) && cMask[0] == '*' && cLMask.empty()) cLMask = "*";
    return *this;
}

bool SLEPic::setData(const xpp::Value& value) {
    const xpp::Value v = value;
    orgDataType = std::string(1, v.valtype());
    // The buffer must hold the whole template: valueOf pads to its length, and the key engine
    // stops writing beyond it.
    if (bufferLength < int(cMask.size())) setBufferLength(int(cMask.size()));
    std::string t;
    if (orgDataType == "N") {
        DataType = "N";
        t = Picture_.empty() ? xpp::str(v) : xpp::transform(v, Picture_);
    } else if (orgDataType == "D") {
        DataType = "D";
        Holdformat = true;
        if (Picture_.empty()) {
            // Only Picture_ is set here, not the template, so a later date goes through transform,
            // and keys no longer take the path of a field without a picture.
            Picture_ = "@D";
            t = xpp::dtoc(v.date());
        } else {
            t = xpp::transform(v, Picture_);
        }
    } else if (orgDataType == "L") {
        DataType = "L";
        if (Picture_.empty())
            t = xpp::setLocale(v.log() ? xpp::NLS_STRUE : xpp::NLS_SFALSE);
        else
            t = xpp::transform(v, Picture_);
    } else if (isAtR) {
        // Padding first lets a short text still fill the template's later positions, with blanks.
        t = xpp::transform(xpp::padr(v.strOrEmpty(), bufferLength), Picture_);
    } else {
        t = v.strOrEmpty();
    }
    orgValue = t;
    return xpp::XbpSle::setData(t);
}

bool SLEPic::setData(const std::string& text) {
    return setData(xpp::Value(text));
}

bool SLEPic::setData() {
    if (!dataLink.isBlock()) return setData(xpp::Value());
    return setData(dataLink());
}

xpp::Value SLEPic::getDataValue() {
    const xpp::Value v = transformToOrgDataType();
    if (dataLink.isBlock()) dataLink(v);
    return v;
}

xpp::Value SLEPic::valueOf(const std::string& text) const {
    std::string t = xpp::padr(text, std::max<long>(bufferLength, long(text.size())));
    if (orgDataType == "N") {
        t = WithFillAsZeros(text, cLMask, bufferLength);
        if (isAtR)
            for (char m : cMask)
                if (std::string("-,.#9").find(m) == std::string::npos)
                    t = xpp::strtran(t, std::string(1, m), "");
        if (!Picture_.empty()) {
            // Thousands separators must go before the decimal point becomes ".": where "."
            // separates thousands, "1.234,50" turns into "1234,50" and then "1234.50". In the
            // other order both points would be removed.
            t = xpp::strtran(t, cThousand, "");
            t = xpp::strtran(t, cDecimalPoint, ".");
            t = xpp::strtran(t, cCurrency, "");
            t = xpp::strtran(t, "(", "");
            t = xpp::strtran(t, ")", "");
        }
        return xpp::val(t);
    }
    if (orgDataType == "D") return xpp::ctod(t);
    if (orgDataType == "L") return xpp::upper(t) == xpp::setLocale(xpp::NLS_STRUE);
    if (isAtR) {
        // Literal positions are marked with a tab first, so the later positions keep their place.
        for (std::size_t i = 0; i < cMask.size() && i < t.size(); ++i)
            if (!IsValuePosition(cMask[i])) t[i] = '\t';
        // Under the template "99-99" the text "12-34" becomes "12", a tab and "34", and is read as
        // "1234".
        return xpp::strtran(t, "\t", "");
    }
    if (orgDataType == "C" && cMask.size() > t.size()) return xpp::padr(t, long(cMask.size()));
    return t;
}

xpp::Value SLEPic::transformToOrgDataType() const {
    return valueOf(text());
}

bool SLEPic::isChanged() const {
    return !xpp::textEqual(orgValue, text(), false);
}

std::string SLEPic::setChanged(bool l) {
    const std::string earlier = orgValue;
    if (!l) orgValue = text();
    return earlier;
}

bool SLEPic::undo() {
    // The superclass is called directly because orgValue is already formatted; the field's own
    // setData would format it again and record the type as text.
    return xpp::XbpSle::setData(orgValue);
}

int SLEPic::cursor() const {
    const auto m = queryMarked();
    return Pindex2 == 1 ? m.first : m.second;
}

char SLEPic::maskAt(int p) const {
    return p >= 1 && p <= int(cMask.size()) ? cMask[p - 1] : '\0';
}

int CountChr(const std::string& cStr, const std::string& cChr) {
    int n = 0;
    for (char c : cStr)
        if (xpp::textEqual(std::string(1, c), cChr, false)) ++n;
    return n;
}

}  // namespace zy
