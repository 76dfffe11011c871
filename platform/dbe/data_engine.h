// A data engine: opens and creates tables of one kind ("DBFDBE", "FOXDBE"; "SDFDBE", "DELDBE" register
// theirs with registerDataEngine).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbe/data_component.h"
#include "platform/dbe/field_desc.h"
#include "platform/value/value.h"

namespace xpp {

class DataEngine {
  public:
    virtual ~DataEngine() = default;
    virtual std::string name() const = 0;            // "DBFDBE"
    virtual std::string tableExtension() const = 0;  // with the point: ".dbf"
    virtual std::string dataTypes() const = 0;       // DBE_DATATYPES: the field types it stores
    // Opens an existing table (`path` is the file as found). nullptr with `shareConflict` set when the
    // file is in use in a way that excludes this open; other failures raise.
    virtual std::unique_ptr<DataComponent> open(const std::string& path, const OpenMode& mode,
                                                bool& shareConflict) = 0;
    // Creates a table from validated fields, replacing existing files. With `keep`, the table declares the
    // code page of its text as `keep` says (engines whose files declare none ignore it); without, as the
    // engine declares that of a new table.
    virtual void create(const std::string& path, const std::vector<FieldDesc>& fields,
                        const CodePageMark* keep) = 0;
    // Whether the engine writes Visual FoxPro tables.
    virtual bool writesVisualFoxPro() const { return false; }
    // Creates a Visual FoxPro table of `version` (0x30-0x32) from fields validated in that form, their flags
    // bytes set. REQUIRES: writesVisualFoxPro().
    virtual void createVisualFoxPro(const std::string& path, const std::vector<FieldDesc>& fields,
                                    std::uint8_t version, bool structuralIndex, const CodePageMark* keep) {
        (void)path, (void)fields, (void)version, (void)structuralIndex, (void)keep;
    }
    // The value of a DBEINFO item before anything set it (NIL when the engine has no such item).
    virtual Value defaultInfo(int item) const {
        (void)item;
        return {};
    }
};

// The data engines by name (case-blind); DBFDBE and FOXDBE are built in. Program-wide: engines are
// registered at start-up. False when the name is taken.
bool registerDataEngine(std::unique_ptr<DataEngine> engine);
DataEngine* dataEngine(std::string_view name);

}  // namespace xpp
