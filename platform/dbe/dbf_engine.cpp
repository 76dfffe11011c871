/*
 * Carries out the DataEngine operations by handing them to DbfTable along with the engine's
 * dialect, so one class serves both table layouts.
 */
#include "platform/dbe/dbf_engine.h"

#include "platform/dbe/dbf_table.h"

namespace xpp {

std::unique_ptr<DataComponent> DbfEngine::open(const std::string& path, const OpenMode& mode,
                                               bool& shareConflict) {
    return DbfTable::open(path, dialect_, mode, shareConflict);
}

void DbfEngine::create(const std::string& path, const std::vector<FieldDesc>& fields,
                       const CodePageMark* keep) {
    DbfTable::create(path, fields, dialect_, keep);
}

// Passes no dialect and checks none; callers ask writesVisualFoxPro first, as dbCreate does.
void DbfEngine::createVisualFoxPro(const std::string& path, const std::vector<FieldDesc>& fields,
                                   std::uint8_t version, bool structuralIndex, const CodePageMark* keep) {
    DbfTable::createVisualFoxPro(path, fields, version, structuralIndex, keep);
}

}  // namespace xpp
