/*
 * Builds the handler's error text as one string whose lines are parted by ";", leaving out the
 * file and operation when empty. LineSplit wraps the longer cargo texts into the same form.
 */
#include "app/common/error_message.h"

#include "app/common/utilities.h"
#include "platform/value/convert.h"
#include "platform/value/text.h"

namespace zy {

std::string ErrorMessage(const xpp::Error& oError) {
    std::string text = oError.severity > 1 ? "Error " : "Warning ";
    text += oError.subSystem;
    text += "/" + Ntrim(xpp::Value(oError.subCode));
    text += ";Description : " + oError.description;
    if (!xpp::empty(xpp::Value(oError.fileName))) text += ";File : " + oError.fileName;
    if (!xpp::empty(xpp::Value(oError.operation))) text += ";Operation : " + oError.operation;
    text += ";Thread ID : " + Ntrim(xpp::Value(oError.thread));
    // Only a three-element cargo is taken as the session triple; its middle element is not shown,
    // and a message that is not a string is converted to text.
    if (oError.cargo.isArray() && oError.cargo.arr()->size() == 3) {
        const xpp::Array& cargo = *oError.cargo.arr();
        if (cargo[0].isString()) text += ";" + LineSplit(cargo[0].str(), 50);
        const std::string message = cargo[2].isString() ? cargo[2].str() : xpp::var2char(cargo[2]);
        text += ";" + LineSplit(message, 50);
    }
    return text;
}

std::string LineSplit(std::string_view cText, long nWidth) {
    std::string result;
    const long lines = xpp::mlCount(cText, nWidth);
    for (long i = 1; i <= lines; ++i) result += xpp::rtrim(xpp::memoLine(cText, nWidth, i)) + ";";
    // Each line was added with a ";" after it, so one is dropped: "ab;cd;" becomes "ab;cd".
    if (!result.empty() && result.back() == ';') result.pop_back();
    return result;
}

}  // namespace zy
