/*
 * Loads an INI file into an array of sections, looks up and edits entries there, and writes the
 * array back. IniLoad passes the file's bytes to parseIniText, and IniSave writes what iniText
 * makes of the array. The calls in between work on the caller's array alone, so an edit reaches
 * the disk only through IniSave. They turn a section or item, given by name or number, into an
 * index through sectionIndex and entryIndex, where -1 means missing.
 */
#include "app/common/ini_file.h"

#include <cstdint>
#include <filesystem>
#include <random>
#include <system_error>

#include "app/common/ini_text.h"
#include "platform/sys/app_info.h"
#include "platform/sys/file_io.h"
#include "platform/sys/path.h"
#include "platform/sys/settings.h"
#include "platform/value/convert.h"
#include "platform/value/text.h"

namespace zy {

namespace {

// The file's full name: the program's folder, the name, ".INI" when the name has no ".".
std::string iniPath(std::string_view cFile) {
    std::string name(cFile);
    if (name.find('.') == std::string::npos) name += ".INI";
    return xpp::programFolder() + name;
}

// Section element (index from 0) of a numbered or named section; -1 when missing. Numbers outside
// [minNumber, length - 1] are missing.
long sectionIndex(const IniArray& aIni, const xpp::Value& xSection, long minNumber) {
    // The signed count lets an empty array give an upper bound of -1, so no section number passes;
    // an unsigned size would wrap around.
    const long count = long(aIni.size());
    if (xSection.isNumber()) {
        const long n = long(xpp::intPart(xSection.num()));
        return n >= minNumber && n <= count - 1 ? n : -1;
    }
    if (!xSection.isString()) return -1;
    const std::string wanted = xpp::upper(xSection.str());
    for (long i = 0; i < count; ++i) {
        if (xpp::upper(aIni[i].name) == wanted) return i;
    }
    return -1;
}

// Entry (index from 0) of a numbered or named item in section element `sec`; -1 when missing. A name
// matches any entry, comments and blank lines included.
long entryIndex(const IniArray& aIni, long sec, const xpp::Value& xItem) {
    const auto& entries = aIni[sec].entries;
    if (xItem.isNumber()) {
        // NthItemPos counts sections and positions from 1, hence the + 1 here and the - 1 below.
        // Its 0 for a missing key becomes -1; the upper bound catches the 1 it gives for item 0
        // when the section has no entries.
        const long pos = NthItemPos(aIni, sec + 1, long(xpp::intPart(xItem.num())));
        return pos >= 1 && pos <= long(entries.size()) ? pos - 1 : -1;
    }
    if (!xItem.isString()) return -1;
    const std::string wanted = xpp::upper(xItem.str());
    for (long i = 0; i < long(entries.size()); ++i) {
        if (xpp::upper(entries[i].key) == wanted) return i;
    }
    return -1;
}

std::string readAll(int handle) {
    // Seeking to the end gives the length; the position must then go back to the start before
    // reading.
    const std::int64_t length = xpp::fSeek(handle, 0, xpp::FS_END);
    xpp::fSeek(handle, 0, xpp::FS_SET);
    std::string bytes;
    std::string buffer;
    // Reads in blocks of up to 4096 bytes. A read that yields nothing ends the loop, so the result
    // can be shorter than the measured length.
    while (std::int64_t(bytes.size()) < length) {
        const std::int64_t got = xpp::fRead(handle, buffer, 4096);
        if (got <= 0) break;
        bytes.append(buffer, 0, std::size_t(got));
    }
    return bytes;
}

// A name beside `target` that no other save uses at the same time.
std::string temporaryName(const std::string& target) {
    std::random_device random;
    const std::uint64_t draw = (std::uint64_t(random()) << 32) | random();
    // The suffix is added to the full target name, which keeps the temporary file in the target's
    // folder, where a rename can replace the target.
    return target + ".~" + std::to_string(draw % 1000000000);
}

}  // namespace

bool IsAKey(std::string_view cItem) {
    // Only a semicolon in first place makes a comment; one after a blank or later in the line
    // leaves the entry a key.
    return !cItem.empty() && cItem.front() != ';';
}

long NthItemPos(const IniArray& aIni, long nOutPos, long nItem) {
    // This test precedes the section check, so the answer is 1 even for a section that does not
    // exist.
    if (nItem <= 0) return 1;
    if (nOutPos < 1 || nOutPos > long(aIni.size())) return 0;
    const auto& entries = aIni[nOutPos - 1].entries;
    long keys = 0;
    for (long i = 0; i < long(entries.size()); ++i) {
        // The counter moves only on keys. With entries ";note", "A", "" and "B", item 2 is "B" and
        // the result is 4.
        if (IsAKey(entries[i].key) && ++keys == nItem) return i + 1;
    }
    return 0;
}

IniArray IniLoad(std::string_view cFile) {
    // Set before the file is opened, so the default directory changes even when the load fails.
    xpp::set(xpp::SET_DEFAULT, xpp::Value(xpp::programFolder()));
    const int handle = xpp::fOpen(iniPath(cFile), xpp::FO_READ | xpp::FO_DENYWRITE);
    if (handle < 0 || xpp::fError() != 0) return {};
    const std::string bytes = readAll(handle);
    xpp::fClose(handle);
    return parseIniText(bytes);
}

bool IniSave(const IniArray& aIni, std::string_view cFile) {
    const std::string target = xpp::resolvePath(iniPath(cFile.empty() ? std::string_view("APPLIC") : cFile));
    const std::string temp = temporaryName(target);
    const int handle = xpp::fCreate(temp, xpp::FC_NORMAL);
    if (handle < 0) return false;
    const std::string text = iniText(aIni);
    // A short write counts as a failure, so a truncated file never replaces the old one.
    const bool written = xpp::fWrite(handle, text) == std::int64_t(text.size());
    // Closed even after a failed write, and before the rename or removal, because Windows may
    // refuse either on an open file.
    const bool closed = xpp::fClose(handle);
    std::error_code ec;
    if (written && closed) {
        std::filesystem::rename(temp, target, ec);
        if (!ec) return true;
    }
    // Reached after a failed write, close or rename; an error of the removal itself is ignored, as
    // the answer is false anyway.
    std::filesystem::remove(temp, ec);
    return false;
}

std::optional<std::string> IniGet(const IniArray& aIni, const xpp::Value& xSection, const xpp::Value& xItem,
                                  bool lGetName) {
    // The minimum of 1 keeps number 0, the pseudo-section, out of reach here, though its name
    // still finds it.
    const long sec = sectionIndex(aIni, xSection, 1);
    if (sec < 0) return std::nullopt;
    if (xItem.isNil()) return aIni[sec].name;
    const long entry = entryIndex(aIni, sec, xItem);
    if (entry < 0) return std::nullopt;
    const IniEntry& e = aIni[sec].entries[entry];
    return lGetName ? e.key : e.value;
}

bool IniPut(IniArray& aIni, const xpp::Value& xSection, const xpp::Value& xItem, std::string cValue) {
    // Tested before a missing section is appended, so a NIL item leaves the array as it was.
    if (!xItem.isNumber() && !xItem.isString()) return false;
    long sec = sectionIndex(aIni, xSection, 1);
    if (sec < 0) {
        if (!xSection.isString()) return false;
        aIni.push_back({xSection.str(), {}});
        sec = long(aIni.size()) - 1;
    }
    const long entry = entryIndex(aIni, sec, xItem);
    if (entry < 0) {
        if (!xItem.isString()) return false;
        aIni[sec].entries.push_back({xItem.str(), std::move(cValue)});
        return true;
    }
    aIni[sec].entries[entry].value = std::move(cValue);
    return true;
}

long IniCount(const IniArray& aIni, const xpp::Value& xSection) {
    if (xSection.isNil()) return long(aIni.size()) - 1;
    // Unlike IniGet and IniPut, number 0 is accepted, so the keys before the first header can be
    // counted.
    const long sec = sectionIndex(aIni, xSection, 0);
    if (sec < 0) return 0;
    long keys = 0;
    for (const auto& e : aIni[sec].entries) keys += IsAKey(e.key) ? 1 : 0;
    return keys;
}

bool IniExists(const IniArray& aIni, const xpp::Value& xSection, const xpp::Value& xItem) {
    const long sec = sectionIndex(aIni, xSection, 0);
    if (sec < 0) return false;
    if (xItem.isNil()) return true;
    // A number is compared with the key count: in a section of three keys, item 3 exists and item
    // 4 does not.
    if (xItem.isNumber()) return IniCount(aIni, xSection) >= long(xpp::intPart(xItem.num()));
    return entryIndex(aIni, sec, xItem) >= 0;
}

bool IniDel(IniArray& aIni, const xpp::Value& xSection, const xpp::Value& xItem) {
    const long sec = sectionIndex(aIni, xSection, 0);
    if (sec < 0) return true;
    if (xItem.isNil()) {
        // Later sections move down by one, so section numbers a caller holds beyond this one no
        // longer fit.
        aIni.erase(aIni.begin() + sec);
        return true;
    }
    const long entry = entryIndex(aIni, sec, xItem);
    // Removing a key likewise renumbers the keys after it: to delete several by number, go from
    // the highest down.
    if (entry >= 0) aIni[sec].entries.erase(aIni[sec].entries.begin() + entry);
    return true;
}

IniArray IniIni() {
    return {};
}

}  // namespace zy
