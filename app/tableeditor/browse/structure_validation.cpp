// Checking the structure editor's rows before a table is created or restructured with them.
#include <string>

#include "app/common/message_boxes.h"
#include "app/tableeditor/browse/create_modify.h"
#include "app/tableeditor/browse/structure_editor.h"
#include "platform/value/text.h"

namespace zy {

namespace {

std::string text(const xpp::Value& v) {
    return v.isString() ? v.str() : std::string();
}
double number(const xpp::Value& v) {
    return v.isNumber() ? v.num() : 0;
}

bool sameAsOriginal(const xpp::Array& rows, const xpp::Value& orig) {
    if (!orig.isArray() || orig.arr()->size() != rows.size()) return false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& r = *rows[i].arr();
        const auto& f = *(*orig.arr())[i].arr();
        if (xpp::rtrim(text(r[0])) != text(f[0]) || text(r[1]) != text(f[1]) ||
            number(r[2]) != number(f[2]) || number(r[3]) != number(f[3]))
            return false;
    }
    return true;
}

// The message of the first attribute test that the row fails; "" when it passes them all.
std::string attributeFault(const std::string& type, double len, double dec) {
    if (type.find_first_not_of(' ') == std::string::npos) return "Empty type for field ";
    if (len < 0) return "Negative length number for field ";
    if (dec < 0) return "Negative decimal number for field ";
    if (type == "C" && len > 255) return "Illegal length for field ";
    if (type == "C" && dec > 0) return "Positive decimal number for field ";
    if (type == "N" && len + dec > 19) return "Illegal length and decimal settings for field ";
    if (type == "D" && len > 8) return "Illegal length for field ";
    if (type == "D" && dec > 0) return "Positive decimal number for field ";
    if (type == "L" && len > 1) return "Illegal length for field ";
    if (type == "L" && dec > 0) return "Positive decimal number for field ";
    return {};
}

std::string trimBlanks(const std::string& name) {
    const auto first = name.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : name.substr(first, name.find_last_not_of(' ') - first + 1);
}

bool legalName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

}  // namespace

bool StructureOK() {
    const auto& s = structureEditor();
    if (!s.aStructure.isArray()) return false;
    auto& rows = *(*s.aStructure.arr())[0].arr();
    if (sameAsOriginal(rows, s.aOrigStru)) {
        Errm("Structure not changed");
        return false;
    }
    for (auto& row : rows) {
        auto& r = *row.arr();
        if (const std::string fault = attributeFault(text(r[1]), number(r[2]), number(r[3]));
            !fault.empty()) {
            Errm(fault + text(r[0]));
            return false;
        }
        r[0] = xpp::Value(trimBlanks(text(r[0])));
        if (!legalName(r[0].str())) {
            Errm("Illegal characters in fieldname " + r[0].str());
            return false;
        }
    }
    return true;
}

}  // namespace zy
