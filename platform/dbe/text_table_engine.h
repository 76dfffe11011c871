// The text engines: "SDFDBE" (fixed-width lines, table extension ".sdf") and "DELDBE" (delimited lines,
// ".csv"). Both store the types C, N, D and L and keep the structure in a structure file beside the data
// (text_table_structure.h; SDF: extension SDFDBE_STRUCTURE_EXT, ".sdt" by default; DEL: ".dst").
//
// A file without a structure file gets a derived one: SDF one C field LINE as wide as the longest line
// (SDFDBE_AUTOCREATION on writes it beside the file); DEL the fields F1..Fn of the widest line, typed by
// DELDBE_FIELD_TYPES (one letter per field; C for the rest), each as wide as its longest value.
//
// DBEINFO settings (process-wide, read when a table is opened or created) and their defaults:
// SDFDBE_STRUCTURE_EXT ".sdt", SDFDBE_DECIMAL_TOKEN ".", SDFDBE_LOGICAL_TOKEN "TF" (true, false),
// SDFDBE_AUTOCREATION .F.; DELDBE_RECORD_TOKEN CR LF, DELDBE_FIELD_TOKEN ",", DELDBE_DELIMITER_TOKEN '"',
// DELDBE_DECIMAL_TOKEN ".", DELDBE_LOGICAL_TOKEN "TF", DELDBE_FIELD_TYPES "", DELDBE_MODE 2 (multi-field)
// and DELDBE_MAX_BUFFERSIZE 65535 (both reported only: lines of any length are read field by field).
#pragma once

#include <memory>

#include "platform/dbe/data_engine.h"

namespace xpp {

enum class TextKind { Sdf, Delimited };

class TextTableEngine final : public DataEngine {
  public:
    explicit TextTableEngine(TextKind kind) : kind_(kind) {}
    std::string name() const override { return kind_ == TextKind::Sdf ? "SDFDBE" : "DELDBE"; }
    std::string tableExtension() const override { return kind_ == TextKind::Sdf ? ".sdf" : ".csv"; }
    std::string dataTypes() const override { return "CNDL"; }
    std::unique_ptr<DataComponent> open(const std::string& path, const OpenMode& mode,
                                        bool& shareConflict) override;
    // Writes an empty data file and the structure file, replacing both.
    void create(const std::string& path, const std::vector<FieldDesc>& fields,
                const CodePageMark* keep) override;
    Value defaultInfo(int item) const override;

    // The structure file that belongs to table `path` under the current settings.
    std::string structureFileOf(const std::string& path, bool creating = false) const;

  private:
    TextKind kind_;
};

}  // namespace xpp
