#include "app/shell/procedure_table.h"

#include <map>

#include "app/tableeditor/frame/kestrix.h"

namespace zy {

namespace {

// The procedures by name, made once and never changed, so any thread may look one up.
const std::map<std::string, xpp::Value>& Table() {
    static const std::map<std::string, xpp::Value> table{
        {"KESTRIX", xpp::makeBlock(
                        [](std::span<const xpp::Value> args) {
                            auto arg = [&](std::size_t i) {
                                return i < args.size() ? args[i] : xpp::Value();
                            };
                            Kestrix(arg(0), arg(1), arg(2));
                            return xpp::Value();
                        },
                        "Kestrix")}};
    return table;
}

}  // namespace

xpp::Value ProcedureByName(const std::string& name) {
    auto it = Table().find(xpp::upperAscii(name));
    return it == Table().end() ? xpp::Value() : it->second;
}

}  // namespace zy
