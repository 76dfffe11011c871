// The engine registry: single engines loaded by name, compound engines built from a data and an order
// component, the default engine of each thread and the engines' settings (DBEINFO).
//
// The registry starts with the single engines "DBFDBE", "FOXDBE", "NTXDBE", "CDXDBE" loaded (hidden) and
// the compound "DBFNTX" built; every thread's default engine starts as "DBFNTX".
#pragma once

#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace xpp {

enum DbeComponent { COMPONENT_DATA = 1, COMPONENT_ORDER = 2 };
enum DbeInfoItem {
    DBE_NAME = 1,
    DBE_DATATYPES = 4,
    SDFDBE_STRUCTURE_EXT = 1001,
    SDFDBE_DECIMAL_TOKEN = 1002,
    SDFDBE_LOGICAL_TOKEN = 1003,
    SDFDBE_AUTOCREATION = 1004,
    DELDBE_MODE = 1001,
    DELDBE_RECORD_TOKEN = 1002,
    DELDBE_FIELD_TOKEN = 1003,
    DELDBE_DECIMAL_TOKEN = 1004,
    DELDBE_DELIMITER_TOKEN = 1005,
    DELDBE_LOGICAL_TOKEN = 1006,
    DELDBE_MAX_BUFFERSIZE = 1007,
    DELDBE_FIELD_TYPES = 1008,
};

// DBELOAD: loads a single engine ("DBFDBE", "FOXDBE", "SDFDBE", "DELDBE", "NTXDBE", "CDXDBE"; case-blind).
// True when it is loaded (also when it already was); false for an unknown name. Never raises.
bool dbeLoad(std::string_view name, bool hidden = false);
// DBEBUILD: makes `compound` from a loaded data engine and a loaded order engine. False when a component is
// not loaded or the name belongs to a single engine. Never raises.
bool dbeBuild(std::string_view compound, std::string_view dataEngine, std::string_view orderEngine);
// DBELIST(): rows {name, hidden} in the order loaded or built.
Value dbeList();
// DBESETDEFAULT(): the calling thread's default engine.
std::string dbeSetDefault();
// DBESETDEFAULT(name): makes a loaded engine the thread's default and answers the previous one. An engine
// that is not loaded raises genCode 61.
std::string dbeSetDefault(std::string_view name);
// DBEINFO(component, item [, value]) of the thread's default engine. Setting answers the previous value.
// Settings belong to the component and hold for the whole process. Unknown items answer NIL.
Value dbeInfo(int component, int item);
Value dbeInfo(int component, int item, const Value& value);
// A component's setting as DBEINFO set it (or its default), for the components themselves.
Value dbeSetting(std::string_view component, int item);

// The components of a loaded engine name: a single data engine, or a built compound. False otherwise.
struct EngineParts {
    std::string name;   // as registered ("DBFNTX")
    std::string data;   // "DBFDBE"
    std::string order;  // "NTXDBE", or "" for a single data engine
};
bool resolveEngine(std::string_view name, EngineParts& out);
// Raises genCode 61 for `name`.
[[noreturn]] void raiseBadEngine(std::string_view name, std::string_view operation);

}  // namespace xpp
