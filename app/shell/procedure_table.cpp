#include "app/shell/procedure_table.h"

#include <map>
#include <mutex>

#include "app/tableeditor/frame/kestrix.h"

namespace zy {

namespace {

// The table of procedures by name: one for the program, as any thread may start a procedure by name.
std::mutex gTableMu;

std::map<std::string, xpp::Value>& Table() {
    static std::map<std::string, xpp::Value> table{{"KESTRIX", xpp::makeBlock(
                                                                   [](std::span<const xpp::Value> args) {
                                                                       auto arg = [&](std::size_t i) {
                                                                           return i < args.size()
                                                                                      ? args[i]
                                                                                      : xpp::Value();
                                                                       };
                                                                       Kestrix(arg(0), arg(1), arg(2));
                                                                       return xpp::Value();
                                                                   },
                                                                   "Kestrix")}};
    return table;
}

}  // namespace

xpp::Value ProcedureByName(const std::string& name) {
    std::lock_guard lock(gTableMu);
    auto it = Table().find(xpp::upperAscii(name));
    return it == Table().end() ? xpp::Value() : it->second;
}

xpp::Value RegisterProcedure(const std::string& name, xpp::Value block) {
    std::lock_guard lock(gTableMu);
    xpp::Value& slot = Table()[xpp::upperAscii(name)];
    xpp::Value previous = slot;
    slot = std::move(block);
    return previous;
}

}  // namespace zy
