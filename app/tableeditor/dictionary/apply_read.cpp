/*
 * Copies one table's definition out of the dictionary work areas into a plain ApplyTableDef, so
 * that applying it no longer depends on where those areas stand. The row of Files decides the
 * table, the scopes narrow Structure and Indexes to it, and two walks collect the rows.
 */
#include "app/tableeditor/dictionary/apply_read.h"

#include "app/tableeditor/dictionary/dictionary_areas.h"
#include "platform/dbe/dbe.h"
#include "platform/value/text.h"

namespace zy::dict {

namespace {

std::string Trimmed(const char* field) {
    return xpp::alltrim(Text(field));
}

// A value that is no number counts as 0.
int Whole(const char* field) {
    const xpp::Value v = xpp::fieldGet(field);
    return v.isNumber() ? int(v.num()) : 0;
}

bool Flag(const char* field) {
    const xpp::Value v = xpp::fieldGet(field);
    return v.isLogical() && v.log();
}

}  // namespace

ApplyTableDef ReadApplyDefinition(const std::string& engine) {
    ApplyTableDef def;
    def.engine = engine;
    xpp::dbSelectArea("Files");
    def.fileName = Trimmed("FILE_NAME");
    // Has to precede both walks: dbGoTop and eof() then keep to this file's rows.
    SetDictScopes(false);
    xpp::dbSelectArea("Structure");
    for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip())
        def.fields.push_back(
            {Text("FIELD_NAME"), Text("FIELD_TYPE"), Whole("FIELD_LEN"), Whole("FIELD_DEC")});
    xpp::dbSelectArea("Indexes");
    for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip())
        def.indexes.push_back({Trimmed("INDEX_NAME"), Trimmed("TAG_NAME"), Trimmed("INDEX_KEY"),
                               Trimmed("FOR_COND"), Flag("DESCEND"), Flag("UNIQUE")});
    return def;
}

}  // namespace zy::dict
