/*
 * Converts names between Windows-1252 text and the UTF-8 names on disk, and finds existing files
 * whatever the letter case. diskCharAt and heldAs do the decoding for the functions that read disk
 * names; these differ in what they do with a character that cannot be held: refuse the name, spell
 * it out or explain it. diskPath walks a path folder by folder, and resolvedText, diskCreationPath
 * and directoryOf build on it. The text form is used for comparing letter case and masks, the disk
 * form for system calls.
 */
#include "platform/sys/disk_name.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/sys/directory.h"
#include "platform/sys/path.h"
#include "platform/value/code_page.h"
#include "platform/value/text.h"
#include "platform/value/utf8.h"

namespace xpp {

namespace {

// The code point of the character at `at` of the disk name `disk` and its length in bytes; 0 as length for
// a byte that starts no UTF-8 sequence (its value as the code point).
std::size_t diskCharAt(std::string_view disk, std::size_t at, char32_t& u) {
    const auto lead = static_cast<std::uint8_t>(disk[at]);
    if (lead < 0x80) {
        u = lead;
        return 1;
    }
    const std::size_t n = utf8At(disk, at, u);
    if (n == 0) u = lead;  // utf8At leaves its partial reading there
    return n;
}

// The byte of code point `u` in the code page; nothing when the code page has no place for it.
std::optional<char> heldAs(char32_t u) {
    // "?" is also the converter's answer for a character without a place, so only a real "?" may
    // pass as one.
    const char c = unicodeToCp1252(u);
    if (c == '?' && u != U'?') return std::nullopt;
    return c;
}

bool exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a dangling link counts as an existing name.
    return ::lstat(path.c_str(), &st) == 0;
}

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

// The single entry of the disk folder `dir` whose name equals `part` (program's text) but for letter case;
// "" when none or several.
std::string entryCaseBlind(const std::string& dir, std::string_view part) {
    std::unique_ptr<DIR, DirCloser> d(::opendir(dir.empty() ? "." : dir.c_str()));
    if (!d) return {};
    const std::string key = upper(part);
    std::string found;
    while (dirent* e = ::readdir(d.get())) {
        const std::optional<std::string> text = fromDiskName(e->d_name);
        // Compared as program's text, so that upper() also folds the code page's letters; entries
        // that cannot be held can never match.
        if (!text || upper(*text) != key) continue;
        // A second match makes the name ambiguous, and no guess is made between the two.
        if (!found.empty()) return {};
        found = e->d_name;
    }
    return found;
}

bool hasLowerLetter(std::string_view text) {
    // A letter counts as lower-case when upper() changes it.
    return std::any_of(text.begin(), text.end(), [](char c) { return upper(std::string(1, c))[0] != c; });
}

}  // namespace

std::string toDiskName(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // One byte may become several: 0xE4 is written as the two bytes 0xC3 0xA4.
    for (const unsigned char c : text) appendUtf8(out, cp1252ToUnicode(c));
    return out;
}

std::optional<std::string> fromDiskName(std::string_view disk) {
    std::string out;
    out.reserve(disk.size());
    for (std::size_t i = 0; i < disk.size();) {
        char32_t u = 0;
        const std::size_t n = diskCharAt(disk, i, u);
        // One bad character refuses the whole name, as a partial name could mean another file.
        if (n == 0) return std::nullopt;
        const std::optional<char> c = heldAs(u);
        if (!c) return std::nullopt;
        out.push_back(*c);
        i += n;
    }
    return out;
}

std::string shownDiskName(std::string_view disk) {
    std::string out;
    for (std::size_t i = 0; i < disk.size();) {
        char32_t u = 0;
        const std::size_t n = diskCharAt(disk, i, u);
        if (n == 0) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "<0x%02X>", unsigned(static_cast<std::uint8_t>(disk[i])));
            out += buf;
            ++i;
            continue;
        }
        if (const std::optional<char> c = heldAs(u))
            out.push_back(*c);
        else
            out += "<" + codePointText(u) + ">";
        i += n;
    }
    return out;
}

std::string unheldNameReason(std::string_view disk, std::string_view where) {
    std::string lacking;
    // Stops at the first obstacle. Meant for names that fromDiskName refuses; for others `lacking`
    // stays empty and the sentence has no end.
    for (std::size_t i = 0; i < disk.size() && lacking.empty();) {
        char32_t u = 0;
        const std::size_t n = diskCharAt(disk, i, u);
        if (n == 0) {
            lacking = "bytes that are no UTF-8";
        } else if (!heldAs(u)) {
            lacking = "the character " + codePointText(u) + ", which its code page " +
                      std::string(kTextCodePage) + " has no place for";
        }
        i += n == 0 ? 1 : n;
    }
    return shownDiskName(disk) + " cannot be kept in " + std::string(where) + ": the name holds " + lacking;
}

std::string asciiName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        char32_t u = 0;
        const std::size_t n = diskCharAt(name, i, u);
        // "Bär" gives "B_r" both from UTF-8, where two bytes are read as one character, and from
        // Windows-1252, where the single byte starts no sequence.
        out.push_back(n == 1 && u < 0x80 ? char(u) : '_');  // 0: a byte that is no UTF-8
        i += n == 0 ? 1 : n;
    }
    return out;
}

bool holdsWildcard(std::string_view text) {
    return text.find_first_of("?*") != std::string_view::npos;
}

std::string diskPath(std::string_view name) {
    const std::string text = nativePath(name);
    const std::string whole = toDiskName(text);
    // The exact spelling wins, and spares reading the folders.
    if (text.empty() || exists(whole)) return whole;
    std::vector<std::string> parts;
    // "<=" keeps an empty last part after a trailing "/": "a/" gives "a" and "", which the loops
    // below join to "a/" again.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t slash = text.find('/', start);
        if (slash == std::string::npos) slash = text.size();
        parts.push_back(text.substr(start, slash - start));
        start = slash + 1;
    }
    std::string done = text[0] == '/' ? "/" : "";
    // The leading "/" made an empty first part, which `done` already stands for.
    std::size_t i = text[0] == '/' ? 1 : 0;
    for (; i < parts.size(); ++i) {
        const std::string part = toDiskName(parts[i]);
        // Empty parts, "." and ".." are no names to search for and pass as they are.
        if (parts[i].empty() || parts[i] == "." || parts[i] == ".." || exists(done + part)) {
            done += part;
        } else {
            const std::string match = entryCaseBlind(done, parts[i]);
            // `done` keeps the folders found so far and ends in "/" unless it is empty, so the
            // loop below can append the rest directly. For "/DATA/new/x" with only "/data" on
            // disk, it is "/data/" here.
            if (match.empty()) break;
            done += match;
        }
        if (i + 1 < parts.size()) done += '/';
    }
    for (; i < parts.size(); ++i) {
        done += toDiskName(parts[i]);
        if (i + 1 < parts.size()) done += '/';
    }
    return done;
}

std::string resolvedText(std::string_view name) {
    return fromDiskName(diskPath(name)).value_or(nativePath(name));
}

std::string diskCreationPath(std::string_view name) {
    const std::string text = nativePath(name);
    const std::string base = baseName(text);
    // A lower-case letter shows a deliberate spelling, so a file differing only in case is not
    // taken in its place.
    if (!hasLowerLetter(base)) return diskPath(text);
    const std::string dir = dirOf(text);
    // No separator is added: `dir` is expected to end in one, which diskPath keeps.
    return (dir.empty() ? std::string() : diskPath(dir)) + toDiskName(base);
}

Value directoryOf(std::string_view pattern, std::string_view attributes, std::vector<std::string>* unheld) {
    const std::string dir = dirOf(pattern);
    std::string mask = baseName(pattern);
    if (mask.empty()) mask = "*.*";
    // Lists everything and applies the mask below to the converted names, since "?" stands for one
    // byte: "b?r" fits "bär" in Windows-1252, but not its four bytes in UTF-8.
    const Value listing = directory((dir.empty() ? std::string() : diskPath(dir)) + "*", attributes);
    Array kept;
    for (const Value& entry : *listing.arr()) {
        const std::string disk = (*entry.arr())[F_NAME - 1].str();
        const std::optional<std::string> text = fromDiskName(disk);
        if (!text) {
            // Without a text form the mask can only be tried on the disk's bytes, so here "?"
            // covers one byte of a longer character.
            if (unheld && matchesWildcard(mask, disk)) unheld->push_back(disk);
            continue;
        }
        if (!matchesWildcard(mask, *text)) continue;
        Array e = *entry.arr();
        e[F_NAME - 1] = Value(*text);
        kept.push_back(Value::array(std::move(e)));
    }
    return Value::array(std::move(kept));
}

}  // namespace xpp
