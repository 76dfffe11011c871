/*
 * Builds the text of a new source file in memory, writes it out and hands its path to the editor;
 * a form skips the text and goes straight to the designer. The create functions gather table
 * fields and window entries and pass them as plain values to the text builders, which read no
 * table themselves. Name and path come from the same helper, so the FILE line of the header
 * matches the file written.
 */
#include "app/project/workspace/source_templates.h"

#include "app/common/area_scope.h"
#include "app/project/workspace/tool_start.h"
#include "platform/dbe/dbe.h"
#include "platform/value/date.h"
#include "platform/value/text.h"

namespace zy {

namespace {

const char* const kEol = "\r\n";

// `text` followed by `ends` line ends.
void Line(std::string& out, const std::string& text, int ends) {
    out += text;
    // A count of 1 ends the line, 2 leaves one blank line after it, and 0 leaves the text open.
    for (int i = 0; i < ends; ++i) out += kEol;
}

xpp::Value FieldOf(const char* alias, const char* field) {
    AreaScope scope(alias);
    return xpp::fieldGet(field);
}

std::string ProjectName() {
    return FieldOf("PROJECT", "NAME").str();
}

bool MakeGui() {
    const xpp::Value v = FieldOf("PROJECT", "MAKEGUI");
    // A value that is not logical counts as false, so the program gets no GUI procedures.
    return v.isLogical() && v.log();
}

// Writes `text` (telling a failure) and starts the editor on the file all the same.
bool WriteAndEdit(const std::string& path, const std::string& text) {
    const bool written = WriteOrSay(path, text);
    // Started in a statement of its own: inside the && below, a failed write would skip it.
    const bool started = StartTool({SettingsText("EDITOR"), path});
    return written && started;
}

}  // namespace

std::string NewFileName(const std::string& cFile, const std::string& cExt) {
    std::string name = xpp::alltrim(cFile);
    if (name.find(cExt) == std::string::npos) name += cExt;
    return name;
}

std::string NewFilePath(const std::string& cPath, const std::string& cFile, const std::string& cExt) {
    return WithSeparator(xpp::alltrim(cPath)) + NewFileName(cFile, cExt);
}

std::string ProgramText(const std::string& projectName, const std::string& fileName,
                        const std::string& created, const ProgramEntries& entries, bool makeGui) {
    std::string out;
    Line(out, "/" + std::string(35, '*'), 1);
    Line(out, "*     PROJECT :" + projectName, 1);
    Line(out, "*        FILE :" + fileName, 1);
    Line(out, "*  Programmer :" + entries.programmer, 1);
    Line(out, "*  Created    :" + created, 1);
    Line(out, "*  ", 1);
    Line(out, "*  " + entries.desc, 1);
    // Closes the block comment that the slash and stars of the first line opened.
    Line(out, std::string(37, '*') + "/", 1);
    Line(out, " ", 1);
    // Goes in as one piece, inner line breaks untouched; when empty, just the two line ends
    // remain.
    Line(out, entries.includes, 2);
    // Other programs stop here, so makeGui matters for a main program alone.
    if (!entries.isMain) return out;
    Line(out, "PROCEDURE MAIN()", 1);
    Line(out, "LOCAL oXbp,m1,m2,nEvent", 3);
    Line(out, "   DO WHILE .T.", 1);
    Line(out, "       nEvent := AppEvent( @mp1, @mp2, @oXbp )", 1);
    Line(out, "       oXbp:HandleEvent( nEvent, mp1, mp2 )", 1);
    Line(out, "   ENDDO", 2);
    Line(out, "RETURN", 2);
    if (makeGui) {
        Line(out, "PROCEDURE APPSYS()", 1);
        Line(out, "RETURN", 2);
        Line(out, "PROCEDURE APPQUIT()", 1);
        Line(out, "   CLOSE DATABASES", 1);
        Line(out, "   QUIT", 1);
        Line(out, "RETURN", 1);
    }
    Line(out, "", 2);
    Line(out, "//  EOF", 0);
    return out;
}

std::string IncludeText(const std::string& projectName, const std::string& fileName,
                        const std::string& created) {
    std::string out;
    Line(out, "/" + std::string(35, '*'), 1);
    Line(out, "*     PROJECT :" + projectName, 1);
    Line(out, "*        FILE :" + fileName, 1);
    Line(out, "*  Programmer :", 1);
    Line(out, "*  Created    :" + created, 1);
    Line(out, "*  ", 1);
    Line(out, std::string(37, '*') + "/", 1);
    // Gives a line holding one blank, then two empty lines.
    Line(out, " ", 3);
    return out;
}

ProgramEntries EntriesOf(const Code_Wnd& o) {
    // Read from the controls, not the CODE row, so the text follows the window even where the row
    // differs.
    return {.programmer = o.Programmer->editBuffer(),
            .desc = o.Desc->editBuffer(),
            .includes = o.Includes->editBuffer(),
            .isMain = o.Ismain->checked()};
}

bool CreateProgram(const std::string& cPath, const std::string& cFile, const std::string& cExt,
                   const Code_Wnd& o) {
    const xpp::Value started = FieldOf("CODE", "STARTDATE");
    // A STARTDATE that holds no date is replaced by a default Date, so dtoc still gets a date to
    // format.
    const std::string text =
        ProgramText(ProjectName(), NewFileName(cFile, cExt),
                    xpp::dtoc(started.isDate() ? started.date() : xpp::Date{}), EntriesOf(o), MakeGui());
    return WriteAndEdit(NewFilePath(cPath, cFile, cExt), text);
}

bool CreateInclude(const std::string& cPath, const std::string& cFile, const std::string& cExt) {
    const std::string text = IncludeText(ProjectName(), NewFileName(cFile, cExt), xpp::dtoc(xpp::today()));
    return WriteAndEdit(NewFilePath(cPath, cFile, cExt), text);
}

bool CreateForm(const std::string& cPath, const std::string& cFile, const std::string& cExt) {
    // The result tells only whether the designer started, not whether a form file exists.
    return StartTool({SettingsText("FORMDESIGN"), NewFilePath(cPath, cFile, cExt)});
}

}  // namespace zy
