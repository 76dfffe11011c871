// Checking the structure editor's rows before a table is created or restructured with them.
#include <string>
#include <string_view>

#include "app/common/break_scope.h"
#include "app/common/message_boxes.h"
#include "app/tableeditor/browse/create_modify.h"
#include "app/tableeditor/browse/structure_editor.h"
#include "platform/dbe/table_structure.h"
#include "platform/sys/error.h"
#include "platform/value/text.h"

namespace zy {

namespace {

// Every field type letter an engine knows: the check below judges lengths and decimals only.
constexpr std::string_view kEveryFieldType = "CNFDLMVIBYT@+";

double number(const xpp::Value& v) {
    return v.isNumber() ? v.num() : 0;
}

bool sameAsOriginal(const xpp::Array& rows, const xpp::Value& orig) {
    if (!orig.isArray() || orig.arr()->size() != rows.size()) return false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& r = *rows[i].arr();
        const auto& f = *(*orig.arr())[i].arr();
        if (xpp::rtrim(r[0].strOrEmpty()) != f[0].strOrEmpty() || r[1].strOrEmpty() != f[1].strOrEmpty() ||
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

// The engine's message when it would refuse the lengths or decimals of `rows`, with " for field " and the
// row's name; "" when it takes them. Types and names are not judged here: the rows go to the engine under
// names of its liking, so that a name it would refuse hides no length.
std::string engineLengthFault(const xpp::Array& rows) {
    xpp::Array named;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        xpp::Array r = *rows[i].arr();
        r[0] = xpp::Value("F" + std::to_string(i + 1));
        named.push_back(xpp::Value::array(std::move(r)));
    }
    BreakScope breakOnError;
    try {
        xpp::validateStructure(xpp::Value::array(std::move(named)), kEveryFieldType);
    } catch (const xpp::BreakException& b) {
        const auto e = b.value().as<xpp::Error>();
        if (!e || e->genCode != xpp::XPP_ERR_FIELD_LEN) return {};
        std::size_t at = 0;
        if (e->args.isArray() && !e->args.arr()->empty()) {
            const xpp::Value& row = (*e->args.arr())[0];
            if (row.isArray() && !row.arr()->empty())
                at = std::stoul((*row.arr())[0].strOrEmpty().substr(1)) - 1;
        }
        return e->description + " for field " +
               (at < rows.size() ? (*rows[at].arr())[0].strOrEmpty() : std::string());
    }
    return {};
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
        if (const std::string fault = attributeFault(r[1].strOrEmpty(), number(r[2]), number(r[3]));
            !fault.empty()) {
            Errm(fault + r[0].strOrEmpty());
            return false;
        }
        r[0] = xpp::Value(trimBlanks(r[0].strOrEmpty()));
        if (!legalName(r[0].str())) {
            Errm("Illegal characters in fieldname " + r[0].str());
            return false;
        }
    }
    // Lengths and decimals the engine refuses (a length of 0, decimals that leave no room for the digits) are
    // refused here, before anything is created or closed.
    // Row by row first, so that a fault of another kind in one row hides none in the others; then the
    // record as a whole.
    for (const auto& row : rows) {
        if (const std::string fault = engineLengthFault({row}); !fault.empty()) {
            Errm(fault);
            return false;
        }
    }
    if (const std::string fault = engineLengthFault(rows); !fault.empty()) {
        Errm(fault);
        return false;
    }
    return true;
}

}  // namespace zy
