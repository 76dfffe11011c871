/*
 * Splits INI bytes into lines, files each line under the section opened last, and writes such an
 * array back as text. parseIniText puts the pseudo-section in first, because addLine takes the
 * last section and needs the array to hold at least one. Empty lines and comments become entries,
 * which is how they come back in iniText, while a line of no known form is dropped.
 */
#include "app/common/ini_text.h"

#include "platform/value/convert.h"

namespace zy {

namespace {

void addLine(IniArray& ini, const std::string& line) {
    IniSection& section = ini.back();
    if (xpp::empty(xpp::Value(line))) {
        section.entries.push_back({});
    } else if (line.front() == ';') {
        section.entries.push_back({line, {}});
    } else if (line.front() == '[' && line.back() == ']') {
        // Growing the array can move its sections, so `section` must not be used after this.
        ini.push_back({line.substr(1, line.size() - 2), {}});
    } else if (const auto eq = line.find('='); eq != std::string::npos) {
        // The first "=" splits the line: "a=b=c" gives the key "a" and the value "b=c", with no
        // blanks trimmed.
        section.entries.push_back({line.substr(0, eq), line.substr(eq + 1)});
    }
}

}  // namespace

IniArray parseIniText(std::string_view bytes) {
    IniArray ini;
    ini.push_back({std::string(kIniNulSection), {}});
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const auto cr = bytes.find('\r', pos);
        const auto end = cr == std::string_view::npos ? bytes.size() : cr;
        addLine(ini, std::string(bytes.substr(pos, end - pos)));
        pos = end + 1;
        // The LF of a CR LF pair ends the line too.
        if (cr != std::string_view::npos && pos < bytes.size() && bytes[pos] == '\n') ++pos;
    }
    return ini;
}

std::string iniText(const IniArray& aIni) {
    std::string text;
    for (const auto& section : aIni) {
        if (section.name != kIniNulSection) text += "[" + section.name + "]\r\n";
        for (const auto& entry : section.entries) {
            if (entry.key.empty()) {
                text += "\r\n";
            } else if (entry.key.front() == ';') {
                text += entry.key + "\r\n";
            } else {
                text += entry.key + "=" + entry.value + "\r\n";
            }
        }
    }
    return text;
}

}  // namespace zy
