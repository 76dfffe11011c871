#include "app/common/expression_test.h"

#include "app/common/break_scope.h"
#include "app/common/message_boxes.h"
#include "app/common/utilities.h"
#include "platform/dbe/dbe.h"
#include "platform/macro/compile.h"

namespace zy {

namespace {

using xpp::Value;

// Element `column` (2 type, 3 length, 4 decimals) of field x's row of the
// structure.
Value structureItem(int x, int column) {
    const Value structure = xpp::dbStruct();
    return (*(*structure.arr())[std::size_t(x - 1)].arr())[std::size_t(column - 1)];
}

}  // namespace

bool TestCondition(const std::string& cCondition) {
    bool lRetVal = true;
    BreakScope breakOnError;
    try {
        xpp::evalMacro(cCondition);
    } catch (const xpp::BreakException&) {
        Errm("Can't evaluate expression");
        lRetVal = false;
    }
    return lRetVal;
}

void AddFields(const std::function<void(const std::string&)>& addItem, const Value& lNoConvert) {
    Value noConvert = lNoConvert;
    Default(noConvert, Value(false));
    try {
        const int fields = xpp::fCount();
        for (int x = 1; x <= fields; ++x) {
            const std::string type = structureItem(x, 2).str();
            const std::string len = Ntrim(structureItem(x, 3));
            const std::string dec = Ntrim(structureItem(x, 4));
            const std::string description = " [" + type + "," + len + "," + dec + "]";
            const std::string name = xpp::fieldName(x);
            if (noConvert.isLogical() && noConvert.log()) {
                addItem(name + description);
                continue;
            }
            switch (xpp::fieldGet(x).valtype()) {
                case 'C':
                    addItem(name + description);
                    break;
                case 'N':
                    addItem("STR(" + name + "," + len + "," + dec + ")" + description);
                    break;
                case 'D':
                    addItem("DTOS(" + name + ")" + description);
                    break;
                case 'L':
                    addItem("IIF(" + name + ",'Y','N')" + description);
                    break;
                default:
                    break;
            }
        }
    } catch (const xpp::BreakException&) {
    }
}

}  // namespace zy
