#include "platform/dbe/text_table.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/dbe/lock_scheme.h"
#include "platform/sys/error.h"

namespace xpp {

namespace {

constexpr std::uint64_t kLockBase = 1000000000;  // update lock; record n at kLockBase + n
constexpr std::uint64_t kLockSpan = 1000000000;
constexpr auto kUpdatePatience = std::chrono::milliseconds(2000);

[[noreturn]] void raiseText(int genCode, const std::string& description, const std::string& path,
                            const char* operation) {
    ErrorRef e = makeError(genCode, 0, description, operation);
    e->fileName = path;
    e->subSystem = "DBFDBE";
    raiseFatal(e);
}

void stamp(const OsFile& f, std::uint64_t& size, std::int64_t& time) {
    struct stat st {};
    if (::fstat(f.fd(), &st) == 0) {
        size = std::uint64_t(st.st_size);
        time = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
}

std::string readWhole(const OsFile& f) {
    std::string data(std::size_t(f.size()), '\0');
    data.resize(f.readAt(0, data.data(), data.size()));
    return data;
}

}  // namespace

std::string TextTable::readAll(const std::string& path) {
    int err = 0;
    OsFile f = OsFile::open(path, false, err);
    if (!f.isOpen()) raiseFileError(XPP_ERR_OPEN, err, path, "open");
    return readWhole(f);
}

std::unique_ptr<TextTable> TextTable::open(const std::string& path, std::string engine,
                                           std::unique_ptr<TextTableCodec> codec, TableLayout layout,
                                           const OpenMode& mode, bool& shareConflict) {
    shareConflict = false;
    std::unique_ptr<TextTable> t(new TextTable());
    t->engine_ = std::move(engine);
    t->codec_ = std::move(codec);
    t->layout_ = std::move(layout);
    t->mode_ = mode;
    int err = 0;
    t->file_ = OsFile::open(path, true, err);
    if (!t->file_.isOpen() && (err == EACCES || err == EROFS)) t->file_ = OsFile::open(path, false, err);
    if (!t->file_.isOpen()) raiseFileError(XPP_ERR_OPEN, err, path, "open");
    if (!t->file_.writable() && !mode.readOnly) raiseFileError(XPP_ERR_OPEN, EACCES, path, "open");
    bool exclusiveLock = !mode.shared && t->file_.writable();
    if (!t->file_.tryLock(LockScheme::kOpenModeByte, 1, !exclusiveLock)) {
        shareConflict = true;
        return nullptr;
    }
    t->load();
    return t;
}

TextTable::~TextTable() {
    try {
        close();
    } catch (...) {
        // Destruction cannot report: the work area closes explicitly first.
    }
}

void TextTable::load() {
    std::string data = readWhole(file_);
    std::size_t end = 0;
    bool terminated = true;
    std::vector<std::string_view> lines = splitLines(data, codec_->recordSeparator(), end, terminated);
    records_.assign(lines.size() * layout_.recordLength, ' ');
    for (std::size_t i = 0; i < lines.size(); ++i)
        codec_->parse(lines[i], layout_, records_.data() + i * layout_.recordLength);
    count_ = written_ = std::uint32_t(lines.size());
    rewrite_ = false;
    dataEnd_ = end;
    terminated_ = terminated;
    stamp(file_, seenSize_, seenTime_);
}

bool TextTable::refresh() {
    if (!mode_.shared || rewrite_ || count_ != written_) return false;
    std::uint64_t size = 0;
    std::int64_t time = 0;
    stamp(file_, size, time);
    if (size == seenSize_ && time == seenTime_) return false;
    load();
    return true;
}

void TextTable::readRecord(std::uint32_t recno, char* dst) {
    std::memcpy(dst, rec(recno), layout_.recordLength);
    dst[0] = ' ';
}

bool TextTable::takeUpdateLock() {
    if (!mode_.shared) return true;
    if (!file_.lockFor(kLockBase, 1, kUpdatePatience)) return false;
    // Other processes may have written since this open read the file.
    std::uint64_t size = 0;
    std::int64_t time = 0;
    stamp(file_, size, time);
    if (size != seenSize_ || time != seenTime_) load();
    return true;
}

void TextTable::releaseUpdateLock() {
    if (mode_.shared) file_.unlock(kLockBase, 1);
}

void TextTable::writeRecord(std::uint32_t recno, const char* src) {
    if (mode_.readOnly) raiseText(XPP_ERR_READONLY, "File is opened in read only mode", path(), "write");
    if (mode_.shared) {
        if (!takeUpdateLock()) raiseText(XPP_ERR_RECLOCK, "Record lock failed", path(), "write");
        struct Release {
            TextTable* t;
            ~Release() { t->releaseUpdateLock(); }
        } release{this};
        if (recno < 1 || recno > count_) return;
        std::memcpy(rec(recno), src, layout_.recordLength);
        rec(recno)[0] = ' ';
        if (recno <= written_) rewrite_ = true;
        persist();
        return;
    }
    if (recno < 1 || recno > count_) return;
    std::memcpy(rec(recno), src, layout_.recordLength);
    rec(recno)[0] = ' ';
    if (recno <= written_) rewrite_ = true;
}

std::uint32_t TextTable::appendRecord(const char* src) {
    if (mode_.readOnly) raiseText(XPP_ERR_READONLY, "File is opened in read only mode", path(), "append");
    if (!takeUpdateLock()) return 0;
    struct Release {
        TextTable* t;
        ~Release() { t->releaseUpdateLock(); }
    } release{this};
    records_.insert(records_.end(), src, src + layout_.recordLength);
    ++count_;
    rec(count_)[0] = ' ';
    if (mode_.shared) {
        if (!file_.tryLock(kLockBase + count_, 1)) {
            records_.resize(records_.size() - layout_.recordLength);
            --count_;
            return 0;
        }
        locked_.push_back(count_);
        persist();
    }
    return count_;
}

void TextTable::blankRecord(char* dst) const {
    std::memset(dst, ' ', layout_.recordLength);
}

Value TextTable::readMemo(const FieldDesc&, const char*) {
    raiseText(XPP_ERR_DBE_UNSUPPORTED, "Operation is not supported by DBE", path(), "memo");
}

void TextTable::writeMemo(const FieldDesc&, char*, std::string_view) {
    raiseText(XPP_ERR_DBE_UNSUPPORTED, "Operation is not supported by DBE", path(), "memo");
}

void TextTable::rewrite() {
    std::string text;
    text.reserve(std::size_t(count_) * (layout_.recordLength + 4) + 1);
    for (std::uint32_t r = 1; r <= count_; ++r) {
        codec_->format(layout_, rec(r), text);
        text += codec_->recordSeparator();
    }
    text += '\x1A';
    file_.writeAt(0, text.data(), text.size());
    file_.truncate(text.size());
    dataEnd_ = text.size() - 1;
    terminated_ = true;
}

void TextTable::persist() {
    if (mode_.readOnly) return;
    if (rewrite_) {
        rewrite();
    } else if (count_ > written_) {
        std::string text;
        text.reserve(std::size_t(count_ - written_) * (layout_.recordLength + 4) + 4);
        if (!terminated_) text += codec_->recordSeparator();
        for (std::uint32_t r = written_ + 1; r <= count_; ++r) {
            codec_->format(layout_, rec(r), text);
            text += codec_->recordSeparator();
        }
        text += '\x1A';
        file_.writeAt(dataEnd_, text.data(), text.size());
        file_.truncate(dataEnd_ + text.size());
        dataEnd_ += text.size() - 1;
        terminated_ = true;
    } else {
        return;
    }
    written_ = count_;
    rewrite_ = false;
    stamp(file_, seenSize_, seenTime_);
}

void TextTable::commit() {
    if (!file_.isOpen()) return;
    persist();
}

void TextTable::close() {
    if (closed_) return;
    closed_ = true;
    std::exception_ptr failure;
    try {
        persist();
    } catch (...) {
        failure = std::current_exception();
    }
    file_.close();
    if (failure) std::rethrow_exception(failure);
}

bool TextTable::lockRecord(std::uint32_t recno) {
    if (!mode_.shared) return true;
    if (std::find(locked_.begin(), locked_.end(), recno) != locked_.end()) return true;
    if (!fileLocked_ && !file_.tryLock(kLockBase + recno, 1)) return false;
    locked_.push_back(recno);
    return true;
}

void TextTable::unlockRecord(std::uint32_t recno) {
    auto it = std::find(locked_.begin(), locked_.end(), recno);
    if (it == locked_.end()) return;
    locked_.erase(it);
    if (mode_.shared && !fileLocked_) file_.unlock(kLockBase + recno, 1);
}

bool TextTable::lockFile() {
    if (!mode_.shared) return true;
    if (fileLocked_) return true;
    if (!file_.tryLock(kLockBase + 1, kLockSpan)) return false;
    fileLocked_ = true;
    return true;
}

void TextTable::unlockFile() {
    if (!fileLocked_) return;
    file_.unlock(kLockBase + 1, kLockSpan);
    fileLocked_ = false;
    // Record locks still held keep their bytes.
    for (std::uint32_t r : locked_) file_.tryLock(kLockBase + r, 1);
}

void TextTable::pack() {
    // No record carries a delete flag: nothing to remove.
    persist();
}

void TextTable::zap() {
    records_.clear();
    count_ = written_ = 0;
    rewrite_ = false;
    file_.truncate(0);
    dataEnd_ = 0;
    terminated_ = true;
    stamp(file_, seenSize_, seenTime_);
}

}  // namespace xpp
