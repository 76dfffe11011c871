// InvisibleGet: the Get an entry field edits with. It has no screen: display() draws nothing, and row,
// column and colour are accepted and not used.
#pragma once

#include <string>

#include "platform/get/get.h"

namespace zy {

class InvisibleGet : public xpp::Get {
  public:
    InvisibleGet(const xpp::Value& nRow, const xpp::Value& nCol, xpp::Value bVarBlock, std::string cVarName,
                 std::string cPicture, const xpp::Value& cColor = {}, xpp::Value bWhen = {},
                 xpp::Value bValid = {})
        : xpp::Get(std::move(bVarBlock), std::move(cVarName), std::move(cPicture), std::move(bWhen),
                   std::move(bValid)) {
        (void)nRow, (void)nCol, (void)cColor;
    }

    InvisibleGet& display() { return *this; }
};

}  // namespace zy
