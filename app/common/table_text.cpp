/*
 * Converts text between the program's code page and that of the current work area's table. Each
 * conversion asks for the current area's code page anew, so the right area must be selected before
 * the call. When both code pages are the same, text passes unchanged. Typed text can be tested
 * with CodePageRefusal first, since TableExpression replaces what the table cannot hold.
 */
#include "app/common/table_text.h"

#include <utility>

#include "app/common/message_boxes.h"
#include "platform/dbe/dbe.h"
#include "platform/value/code_page.h"

namespace zy {

namespace {

// Keeps a memo a memo after conversion, since ShownValue pads only values that are not memos.
xpp::Value sameKind(const xpp::Value& like, std::string text) {
    return like.isMemo() ? xpp::Value::memo(std::move(text)) : xpp::Value(std::move(text));
}

}  // namespace

xpp::Value ShownValue(const xpp::Value& stored) {
    const int cp = xpp::dbCodePage();
    if (!stored.isString() || cp == xpp::kCodePageProgram) return stored;
    std::string shown = xpp::programText(cp, stored.str());
    // A field of a UTF-8 table is as wide in characters as in bytes: an editor of it takes that many.
    if (!stored.isMemo() && shown.size() < stored.str().size()) shown.resize(stored.str().size(), ' ');
    return sameKind(stored, std::move(shown));
}

std::optional<std::string> UnshownLettersText(const xpp::Value& stored) {
    const int cp = xpp::dbCodePage();
    if (!stored.isString() || cp == xpp::kCodePageProgram) return std::nullopt;
    bool whole = true;
    xpp::programText(cp, stored.str(), &whole);
    if (whole) return std::nullopt;
    std::string text;
    for (const char32_t u : xpp::codePageText(cp, stored.str())) {
        // A "?" from the conversion marks a character the program cannot show, unless the text
        // really holds a "?"; only the former is written as its code point in angle brackets.
        const char c = xpp::unicodeToCp1252(u);
        text += c != '?' || u == U'?' ? std::string(1, c) : "<" + xpp::codePointText(u) + ">";
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

xpp::Value TableValue(const xpp::Value& given) {
    if (!given.isString()) return given;
    return sameKind(given, TableExpression(given.str()));
}

std::string TableExpression(const std::string& typed) {
    const int cp = xpp::dbCodePage();
    if (cp == xpp::kCodePageProgram) return typed;
    if (auto bytes = xpp::tableText(cp, typed)) return *bytes;
    // Only what the code page lacks is lost: each such character alone becomes "?".
    std::string out;
    // Converted one by one, so a single unheld character between "a" and "b" gives "a?b" and its
    // neighbours survive.
    for (const char c : typed) out += xpp::tableText(cp, std::string(1, c)).value_or("?");
    return out;
}

std::optional<std::string> CodePageRefusal(const std::string& typed) {
    const int cp = xpp::dbCodePage();
    std::string unheld;
    if (cp == xpp::kCodePageProgram || xpp::tableText(cp, typed, &unheld)) return std::nullopt;
    return "the table's code page (" + xpp::codePageName(cp) + ") cannot hold " + unheld;
}

bool TypedTextsToTable(std::initializer_list<std::pair<std::string, std::string*>> texts) {
    for (const auto& [role, text] : texts) {
        if (const auto why = CodePageRefusal(*text)) {
            Errm("Can't use " + role + ": " + *why);
            return false;
        }
    }
    // A second pass, begun only once every text has passed, so a refusal leaves all of them as
    // typed.
    for (const auto& [role, text] : texts) *text = TableExpression(*text);
    return true;
}

}  // namespace zy
