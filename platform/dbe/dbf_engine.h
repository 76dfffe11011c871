// The built-in data engines "DBFDBE" (Clipper layout, DBT memos) and "FOXDBE" (FoxPro 2.x layout, FPT memos).
#pragma once

#include "platform/dbe/data_engine.h"
#include "platform/dbe/dbf_header.h"

namespace xpp {

class DbfEngine final : public DataEngine {
  public:
    explicit DbfEngine(DbfDialect dialect) : dialect_(dialect) {}
    std::string name() const override { return dialect_ == DbfDialect::Fox ? "FOXDBE" : "DBFDBE"; }
    std::string tableExtension() const override { return ".dbf"; }
    std::string dataTypes() const override { return "CNDLMFVIBYT@+"; }
    std::unique_ptr<DataComponent> open(const std::string& path, const OpenMode& mode,
                                        bool& shareConflict) override;
    void create(const std::string& path, const std::vector<FieldDesc>& fields,
                const CodePageMark* keep) override;
    // FOXDBE writes Visual FoxPro tables (FPT memos); DBFDBE does not.
    bool writesVisualFoxPro() const override { return dialect_ == DbfDialect::Fox; }
    void createVisualFoxPro(const std::string& path, const std::vector<FieldDesc>& fields,
                            std::uint8_t version, bool structuralIndex, const CodePageMark* keep) override;

  private:
    DbfDialect dialect_;
};

}  // namespace xpp
