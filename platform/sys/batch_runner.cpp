/*
 * Turns the text of a batch file into a list of typed commands, then carries them out in order.
 * Parsing finishes for the whole file before the first command runs, so an unreadable line leaves
 * nothing half done. Each line gives exactly one command, even a blank one, which keeps the
 * command index equal to the line index for error messages. The folder set by CD lines lives in a
 * local variable of the run and is passed to each program and path.
 */
#include "platform/sys/batch_runner.h"

#include <sys/stat.h>

#include <optional>
#include <variant>
#include <vector>

#include "platform/sys/file_io.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/os_error.h"
#include "platform/sys/path.h"
#include "platform/sys/process.h"
#include "platform/value/text.h"

namespace xpp {

namespace {

// Holds the place of a line that does nothing, so later commands keep their line numbers.
struct Nothing {};
struct ChangeDir {
    std::string dir;
};
struct Rename {
    std::string path, name;
};
// Its argv is never empty: parseStart puts a program in front or refuses the line.
struct StartDetached {
    std::vector<std::string> argv;
};
struct RunToFile {
    std::vector<std::string> argv;
    std::string output;
    bool errorsToo = false;  // "2>&1": the error output goes into the file as well
};
using Command = std::variant<Nothing, ChangeDir, Rename, StartDetached, RunToFile>;

std::string trimmed(std::string_view s) {
    return alltrim(s);
}

bool startsWithWord(std::string_view line, std::string_view word) {
    // Only the line is put in upper case, so `word` must be given in upper case.
    return line.size() >= word.size() && upper(line.substr(0, word.size())) == word;
}

// The words of a program line up to an unquoted ">", quotes grouping; nullopt for an unclosed quote.
std::optional<std::vector<std::string>> words(std::string_view s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        if (i == s.size()) break;
        std::string word;
        bool quoted = false;
        while (i < s.size() && s[i] != ' ') {
            // Quotes may open in the middle of a word, and the text inside joins what surrounds
            // it: a"b c"d gives the one word ab cd.
            if (s[i] == '"') {
                const std::size_t close = s.find('"', i + 1);
                if (close == std::string_view::npos) return std::nullopt;
                word.append(s.substr(i + 1, close - i - 1));
                quoted = true;
                i = close + 1;
            } else {
                word.push_back(s[i++]);
            }
        }
        // The flag keeps "" as an empty argument, which would otherwise vanish and shift the ones
        // after it.
        if (!word.empty() || quoted) out.push_back(std::move(word));
    }
    return out;
}

// The position of the first ">" outside quotes; npos when there is none.
std::size_t redirection(std::string_view s) {
    bool quoted = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '"') quoted = !quoted;
        if (s[i] == '>' && !quoted) return i;
    }
    return std::string_view::npos;
}

// `s` without the double quotes around it, when it begins and ends with one (a path that holds blanks).
std::string unquoted(std::string s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

std::optional<Command> parseStart(std::string_view rest) {
    // For a rest of blanks only, find_first_not_of gives npos; the min turns that into the full
    // length, so substr yields an empty view instead of throwing.
    rest = std::string_view(rest).substr(std::min(rest.find_first_not_of(' '), rest.size()));
    if (rest.empty()) return std::nullopt;
    // Without quotes the whole rest is one program name, blanks included: my prog becomes {"my
    // prog"}, not a program and an argument.
    if (rest.front() != '"') return Command(StartDetached{{rtrim(rest)}});
    const std::size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) return std::nullopt;
    std::string prog(rest.substr(1, close - 1));
    std::string arg = unquoted(trimmed(rest.substr(close + 1)));
    if (prog.empty()) {
        if (arg.empty()) return std::nullopt;
        prog = "xdg-open";
    }
    std::vector<std::string> argv{std::move(prog)};
    if (!arg.empty()) argv.push_back(std::move(arg));
    return Command(StartDetached{std::move(argv)});
}

// "ren" <path> <name>: both quoted ("<path>" "<name>", split at the last `" "`), the path alone quoted, or
// neither (the name is the last blank-separated word).
std::optional<Command> parseRename(std::string_view rest) {
    std::string args = trimmed(rest);
    std::string path, name;
    // For "a b" "c" the match is at 4 and the length is 9: the path is the 3 characters from 1,
    // and the name is the 9 - 4 - 4 = 1 character from 7. The test for both > 0 keeps both - 1
    // from wrapping round.
    const std::size_t both = args.rfind("\" \"");
    if (args.size() >= 2 && args.front() == '"' && args.back() == '"' && both != std::string::npos &&
        both > 0) {
        path = args.substr(1, both - 1);
        name = args.substr(both + 3, args.size() - both - 4);
    } else if (!args.empty() && args.front() == '"') {
        const std::size_t close = args.find('"', 1);
        if (close == std::string::npos) return std::nullopt;
        path = args.substr(1, close - 1);
        name = unquoted(trimmed(std::string_view(args).substr(close + 1)));
    } else {
        // The last blank splits the two, so an unquoted path may hold blanks: a b c renames "a b"
        // to "c".
        const std::size_t cut = args.rfind(' ');
        if (cut == std::string::npos) return std::nullopt;
        path = rtrim(std::string_view(args).substr(0, cut));
        name = args.substr(cut + 1);
    }
    // A separator in the name would move the file to another folder, so such a line is refused.
    if (path.empty() || name.empty() || name.find_first_of("/\\") != std::string::npos) return std::nullopt;
    return Command(Rename{std::move(path), std::move(name)});
}

std::optional<Command> parseLine(std::string_view line) {
    const std::string t = trimmed(line);
    if (t.empty()) return Command(Nothing{});
    if (t.size() == 2 && isAlpha(std::string_view(t).substr(0, 1)) && t[1] == ':') return Command(Nothing{});
    // The character after CD is checked so that a program whose name merely begins with those
    // letters is not taken for a folder change.
    if (startsWithWord(t, "CD") &&
        (t.size() == 2 || t[2] == '\\' || t[2] == '/' || t[2] == '.' || t[2] == ' ')) {
        // Only the two letters are cut off, so a separator stays with the folder: CD\data gives
        // \data, an absolute path, and CD.. gives the parent folder.
        return Command(ChangeDir{unquoted(trimmed(std::string_view(t).substr(2)))});
    }
    if (startsWithWord(t, "REN ")) return parseRename(std::string_view(t).substr(4));
    if (startsWithWord(t, "START ")) return parseStart(std::string_view(t).substr(6));
    // Reached only after CD, REN and START are ruled out, so a ">" in a Start line stays part of
    // its argument and redirects nothing.
    const std::size_t gt = redirection(t);
    if (gt == std::string::npos) return std::nullopt;
    auto argv = words(std::string_view(t).substr(0, gt));
    std::string output = trimmed(std::string_view(t).substr(gt + 1));
    // In prog a > out.txt 2>&1 the first ">" splits the line, leaving "out.txt 2>&1" here; the
    // ending is cut off and "out.txt" remains.
    const bool errorsToo = output.size() > 4 && output.ends_with("2>&1");
    if (errorsToo) output = rtrim(std::string_view(output).substr(0, output.size() - 4));
    output = unquoted(output);
    if (!argv || argv->empty() || output.empty()) return std::nullopt;
    return Command(RunToFile{std::move(*argv), std::move(output), errorsToo});
}

// Blank lines are kept for the numbering, but a line end at the very end of the text adds no extra
// line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(std::move(line));
        start = end + 1;
    }
    return out;
}

// A path of a line, taken from the folder the batch is in now.
std::string inFolder(const std::string& folder, const std::string& path) {
    const std::string native = nativePath(path);
    // An absolute path ignores the batch's folder; a relative one is joined to it.
    return resolvePath(native.starts_with('/') || folder.empty() ? native : joinPath(folder, native));
}

bool isFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string programPath(const std::string& folder, const std::string& prog) {
    // A bare name is handed on as written; only a name with a separator is taken as a path from
    // the batch's folder.
    return prog.find_first_of("/\\") == std::string::npos ? prog : inFolder(folder, prog);
}

BatchResult stop(int line, std::string message) {
    BatchResult r;
    r.ok = false;
    r.line = line;
    r.message = std::move(message);
    return r;
}

}  // namespace

BatchResult runBatch(const BatchRun& run) {
    std::string path = resolvePath(run.file);
    // The extension is added only when the plain name is not found and has none, so an existing
    // file without an extension wins.
    if (!file(path) && extOf(path).empty()) path = resolvePath(run.file + ".BAT");
    const std::string text = memoRead(path);
    // An empty file also gives empty text, so the error code, not the text, tells whether reading
    // failed.
    if (const int err = fError(); err != 0)
        return stop(0, "Could not read the batch file " + path + ": " + osErrorText(err));

    const std::vector<std::string> all = lines(text);
    std::vector<Command> commands;
    for (std::size_t i = 0; i < all.size(); ++i) {
        auto c = parseLine(all[i]);
        if (!c)
            return stop(int(i + 1), "Unknown line " + std::to_string(i + 1) + " in " + path + ": " + all[i]);
        commands.push_back(std::move(*c));
    }

    BatchResult result;
    // Following CD lines build on this value: from /a/, CD b and then CD c lead to /a/b/c/.
    std::string folder = run.workDir.empty() ? currentDirectory() : addSeparator(nativePath(run.workDir));
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const int n = int(i + 1);
        if (const auto* cd = std::get_if<ChangeDir>(&commands[i])) {
            if (cd->dir.empty()) continue;
            const std::string dir = inFolder(folder, cd->dir);
            if (!isFolder(dir)) return stop(n, "The folder " + dir + " does not exist");
            folder = addSeparator(dir);
        } else if (const auto* ren = std::get_if<Rename>(&commands[i])) {
            const std::string from = inFolder(folder, ren->path);
            std::string fromDir = dirOf(from);
            if (fromDir.empty()) fromDir = folder;
            if (fRename(from, joinPath(fromDir, ren->name)) != 0)
                return stop(n,
                            "Could not rename " + from + " to " + ren->name + ": " + osErrorText(fError()));
        } else if (const auto* st = std::get_if<StartDetached>(&commands[i])) {
            ProgramStart start{st->argv, false, folder, {}};
            start.argv[0] = programPath(folder, start.argv[0]);
            // Only a negative result counts as a failure to start.
            if (runProgram(start) < 0)
                return stop(n, "Could not start " + start.argv[0] + ": " + osErrorText(fError()));
        } else if (const auto* prog = std::get_if<RunToFile>(&commands[i])) {
            ProgramStart start{prog->argv, run.wait, folder, inFolder(folder, prog->output), prog->errorsToo};
            start.argv[0] = programPath(folder, start.argv[0]);
            const int code = runProgram(start);
            if (code < 0) return stop(n, "Could not start " + start.argv[0] + ": " + osErrorText(fError()));
            // A nonzero exit code does not stop the batch, and a later program overwrites it:
            // codes 3 and then 0 leave 0.
            if (run.wait) result.exitCode = code;
        }
    }
    return result;
}

}  // namespace xpp
