// QOUT/QQOUT to the console and, with SET(18) on, to the alternate file of SET(19).
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/sys/error.h"
#include "platform/sys/settings.h"
#include "platform/value/convert.h"

namespace xpp {

namespace {
// Lets the unique_ptr close the file when it is replaced or its thread ends.
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
// The alternate file belongs to the thread that set it, like the setting.
thread_local std::unique_ptr<std::FILE, FileCloser> tAltFile;

// The two settings are independent, so text may go to both places, one or neither.
void emit(const std::string& text) {
    if (set(SET_CONSOLE).log()) std::fwrite(text.data(), 1, text.size(), stdout);
    if (set(SET_ALTERNATE).log() && tAltFile) {
        // Flushing each time makes a failed write show up in the call that caused it, not in a
        // later one.
        if (std::fwrite(text.data(), 1, text.size(), tAltFile.get()) != text.size() || std::fflush(tAltFile.get()) != 0) {
            auto e = makeError(XPP_ERR_WRITE, 0, "Error while writing to a file", "QOUT");
            e->osCode = 29;
            raise(e);
        }
    }
}

std::string joined(std::span<const Value> args) {
    std::string s;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) s += ' ';
        s += var2char(args[i]);
    }
    return s;
}
}  // namespace

int osErrorCode(int err);

void setAlternateFile(const std::string& name, bool additive) {
    // The old file is closed before the new one is opened, so naming the same file again finds its
    // earlier output written out. After a failed open, no alternate file is set.
    tAltFile.reset();
    if (name.empty()) return;
    std::FILE* f = std::fopen(name.c_str(), additive ? "ab" : "wb");
    if (!f) {
        // Saved at once, because building the error object may change errno.
        int osErr = errno;
        auto e = makeError(XPP_ERR_OS, 0, "File cannot be opened", "SET", Value::array({Value(name)}));
        e->fileName = name;
        e->osCode = osErrorCode(osErr);
        raiseFatal(e);
    }
    tAltFile.reset(f);
}

// The line break comes before the text, so a following qqout continues the same line.
void qout(std::span<const Value> args) { emit("\r\n" + joined(args)); }
void qqout(std::span<const Value> args) { emit(joined(args)); }
void outErr(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

}  // namespace xpp
