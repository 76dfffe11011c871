// Checking the structure editor's rows before a table is created or restructured with them.
#include <string>
#include <string_view>
#include <vector>

#include "app/common/message_boxes.h"
#include "app/tableeditor/browse/create_modify.h"
#include "app/tableeditor/browse/structure_editor.h"
#include "platform/dbe/table_structure.h"
#include "platform/sys/error.h"
#include "platform/sys/hold_errors.h"
#include "platform/value/text.h"

namespace zy {

namespace {

// Every field type letter an engine knows: the check below judges lengths and decimals only.
constexpr std::string_view kEveryFieldType = "CNFDLMVIBYT@+";

bool sameAsOriginal(const std::vector<StructureRow>& rows, const std::vector<StructureRow>& orig) {
    if (orig.size() != rows.size()) return false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        const auto& f = orig[i];
        if (xpp::rtrim(r.name) != f.name || r.type != f.type || r.len != f.len || r.dec != f.dec)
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
std::string engineLengthFault(const std::vector<StructureRow>& rows) {
    std::vector<StructureRow> named = rows;
    for (std::size_t i = 0; i < named.size(); ++i) named[i].name = "F" + std::to_string(i + 1);
    xpp::HoldErrors breakOnError;
    try {
        xpp::validateStructure(StructureArray(named), kEveryFieldType);
    } catch (const xpp::BreakException& b) {
        const auto e = b.value().as<xpp::Error>();
        if (!e || e->genCode != xpp::XPP_ERR_FIELD_LEN) return {};
        std::size_t at = 0;
        if (e->args.isArray() && !e->args.arr()->empty()) {
            const xpp::Value& row = (*e->args.arr())[0];
            if (row.isArray() && !row.arr()->empty())
                at = std::stoul((*row.arr())[0].strOrEmpty().substr(1)) - 1;
        }
        return e->description + " for field " + (at < rows.size() ? rows[at].name : std::string());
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

bool StructureOK(std::vector<StructureRow>& rows, const std::vector<StructureRow>& original) {
    if (sameAsOriginal(rows, original)) {
        Errm("Structure not changed");
        return false;
    }
    for (auto& row : rows) {
        if (const std::string fault = attributeFault(row.type, row.len, row.dec); !fault.empty()) {
            Errm(fault + row.name);
            return false;
        }
        row.name = trimBlanks(row.name);
        if (!legalName(row.name)) {
            Errm("Illegal characters in fieldname " + row.name);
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
