#include "platform/dbe/text_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/dbe/file_copy.h"
#include "platform/dbe/lock_scheme.h"
#include "platform/dbe/table_file_open.h"
#include "platform/dbe/write_unit.h"
#include "platform/sys/error.h"
#include "platform/sys/release_at_end.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace xpp {

namespace {

constexpr std::uint64_t kLockBase = 1000000000;  // update lock; record n at kLockBase + n
constexpr std::uint64_t kLockSpan = 1000000000;
constexpr auto kUpdatePatience = std::chrono::milliseconds(2000);
constexpr std::uint32_t kStride = 32;              // lines between two marks of the line index
constexpr std::size_t kWindow = 64 * 1024;         // bytes read from the file at a time
constexpr std::size_t kChunk = 256 * 1024;         // bytes written to the file at a time
constexpr std::size_t kPendingBytes = 256 * 1024;  // appended records an exclusive table keeps unwritten

bool lineBreak(char c) {
    return c == '\r' || c == '\n';
}

// The first CR, LF or 0x1A in [p, end), or end: 16 bytes at a time.
const char* findSpecialNarrow(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), eof = _mm_set1_epi8('\x1A');
    while (end - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)), _mm_cmpeq_epi8(v, eof));
        if (int m = _mm_movemask_epi8(hit)) return p + __builtin_ctz(unsigned(m));
        p += 16;
    }
#endif
    while (p < end && !lineBreak(*p) && *p != '\x1A') ++p;
    return p;
}

#if defined(__x86_64__) && defined(__GNUC__)
// As findSpecialNarrow(), 32 bytes at a time on processors that can.
__attribute__((target("avx2"))) const char* findSpecialWide(const char* p, const char* end) {
    const __m256i cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n'), eof = _mm256_set1_epi8('\x1A');
    while (end - p >= 32) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        __m256i hit = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, cr), _mm256_cmpeq_epi8(v, lf)),
                                      _mm256_cmpeq_epi8(v, eof));
        if (unsigned m = unsigned(_mm256_movemask_epi8(hit))) return p + __builtin_ctz(m);
        p += 32;
    }
    return findSpecialNarrow(p, end);
}

const char* findSpecial(const char* p, const char* end) {
    static const bool wide = __builtin_cpu_supports("avx2");  // a fact of the machine, found once
    return wide ? findSpecialWide(p, end) : findSpecialNarrow(p, end);
}
#else
const char* findSpecial(const char* p, const char* end) {
    return findSpecialNarrow(p, end);
}
#endif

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
    bool exclusiveLock = false;
    if (!openTableFile(path, mode, t->file_, exclusiveLock)) {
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
    // The stamp before the read: a write while reading shows as a change later.
    stamp(file_, seenSize_, seenTime_);
    stale_ = false;
    if (!linesEndAtBreaks(codec_->recordSeparator()))
        loadWhole();
    else
        indexLines();
    rewrite_ = false;
}

void TextTable::loadWhole() {
    std::string data = readWhole(file_);
    std::size_t end = 0;
    bool terminated = true;
    std::vector<std::string_view> lines = splitLines(data, codec_->recordSeparator(), end, terminated);
    records_.assign(lines.size() * layout_.recordLength, ' ');
    lineFaults_.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        codec_->parse(lines[i], layout_, records_.data() + i * layout_.recordLength);
        // The file's lines are not kept: what recordFault() tells of them is taken now.
        if (!lines[i].empty())
            if (std::string fault = codec_->lineFault(lines[i], layout_.fields.size()); !fault.empty())
                lineFaults_.emplace_back(std::uint32_t(i + 1), std::move(fault));
    }
    count_ = written_ = std::uint32_t(lines.size());
    dataEnd_ = end;
    terminated_ = terminated;
    loaded_ = true;
    pending_.clear();
    marks_.clear();
    windowLen_ = 0;
}

void TextTable::indexLines() {
    // The lines as splitLines() finds them: each ends at CR, LF, CR LF or LF CR; the data at the first 0x1A.
    records_.clear();
    pending_.clear();
    marks_.clear();
    lineFaults_.clear();
    windowLen_ = 0;
    cursorLine_ = 0;
    parsedRecno_ = 0;
    std::uint32_t lines = 0;
    std::uint64_t lineStart = 0, pos = 0, end = std::uint64_t(-1);
    char pairable = 0;  // the break just before pos, which the other break character would complete
    // An empty or small file needs no large buffer (and fresh memory is costly to touch).
    window_.resize(std::size_t(std::min<std::uint64_t>(kChunk, std::max<std::uint64_t>(file_.size(), 1))));
    auto endLine = [&](std::uint64_t next) {
        if (lines % kStride == 0) marks_.push_back(lineStart);
        ++lines;
        lineStart = next;
    };
    for (;;) {
        std::size_t got = file_.readAt(pos, window_.data(), window_.size());
        if (got == 0) break;
        const char* base = window_.data();
        const char* p = base;
        const char* stop = base + got;
        while (p < stop) {
            if (pairable) {
                if (lineBreak(*p) && *p != pairable) {
                    ++p;
                    lineStart = pos + std::uint64_t(p - base);
                }
                pairable = 0;
                continue;
            }
            p = findSpecial(p, stop);
            if (p == stop) break;
            if (*p == '\x1A') {
                end = pos + std::uint64_t(p - base);
                break;
            }
            pairable = *p++;
            endLine(pos + std::uint64_t(p - base));
        }
        if (end != std::uint64_t(-1)) break;
        pos += got;
    }
    if (end == std::uint64_t(-1)) end = pos;
    terminated_ = lineStart >= end;
    if (!terminated_) endLine(end);
    count_ = written_ = lines;
    dataEnd_ = end;
    loaded_ = false;
}

void TextTable::fill(std::uint64_t at, std::size_t n) {
    n = std::size_t(std::min<std::uint64_t>(n, dataEnd_ > at ? dataEnd_ - at : 0));
    window_.resize(n);
    windowAt_ = at;
    windowLen_ = n ? file_.readAt(at, window_.data(), n) : 0;
    if (mode_.shared) {
        std::uint64_t size = 0;
        std::int64_t time = 0;
        stamp(file_, size, time);
        if (size != seenSize_ || time != seenTime_) stale_ = true;
    }
}

std::string_view TextTable::lineAt(std::uint64_t start, std::uint64_t& next) {
    if (start >= dataEnd_) {
        next = dataEnd_;
        return {};
    }
    if (start < windowAt_ || start >= windowAt_ + windowLen_) fill(start, kWindow);
    for (;;) {
        const char* base = window_.data() + (start - windowAt_);
        const char* stop = window_.data() + windowLen_;
        const char* e = findSpecial(base, stop);
        bool whole = windowAt_ + windowLen_ >= dataEnd_ || windowLen_ < window_.size();
        std::string_view text(base, std::size_t(e - base));
        std::uint64_t at = windowAt_ + std::uint64_t(e - window_.data());
        if (e < stop && *e == '\x1A') {
            next = dataEnd_;  // the file changed under the index: its data ends here now
            return text;
        }
        if (e < stop && (e + 1 < stop || whole)) {
            next = at + 1;
            if (e + 1 < stop && lineBreak(e[1]) && e[1] != e[0]) ++next;
            return text;
        }
        if (e == stop && whole) {
            next = dataEnd_;
            return text;
        }
        // The line runs past the window: read again from its start, twice as much when it started there.
        fill(start, windowAt_ == start ? window_.size() * 2 : std::max(kWindow, window_.size()));
    }
}

std::string_view TextTable::fileLine(std::uint32_t n) {
    std::size_t k = (n - 1) / kStride;
    std::uint32_t line = std::uint32_t(k) * kStride + 1;
    std::uint64_t at = k < marks_.size() ? marks_[k] : dataEnd_;
    if (cursorLine_ != 0 && cursorLine_ <= n && cursorLine_ + 1 >= line) {
        // From the line read last: itself, or the lines after it.
        line = cursorLine_ == n ? n : cursorLine_ + 1;
        at = cursorLine_ == n ? cursorAt_ : cursorNext_;
    }
    std::uint64_t next = 0;
    std::string_view text = lineAt(at, next);
    for (; line < n; ++line) {
        at = next;
        text = lineAt(at, next);
    }
    cursorLine_ = n;
    cursorAt_ = at;
    cursorNext_ = next;
    return text;
}

char* TextTable::rec(std::uint32_t recno) {
    if (loaded_) return records_.data() + std::size_t(recno - 1) * layout_.recordLength;
    return pending_.data() + std::size_t(recno - written_ - 1) * layout_.recordLength;
}

void TextTable::materialize() {
    if (loaded_) return;
    std::size_t len = layout_.recordLength;
    std::vector<char> all(std::size_t(count_) * len, ' ');
    for (std::uint32_t r = 1; r <= written_; ++r)
        codec_->parse(fileLine(r), layout_, all.data() + (r - 1) * len);
    std::copy(pending_.begin(), pending_.end(), all.begin() + long(std::size_t(written_) * len));
    records_ = std::move(all);
    parsedRecno_ = 0;
    pending_.clear();
    pending_.shrink_to_fit();
    marks_.clear();
    loaded_ = true;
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
    if (!loaded_ && recno <= written_) {
        if (recno != parsedRecno_) {
            parsed_.resize(layout_.recordLength);
            codec_->parse(fileLine(recno), layout_, parsed_.data());
            parsedRecno_ = recno;
            if (stale_ && count_ == written_) {
                // Another process wrote the file since it was indexed: index it again and read the record
                // from what the file holds now.
                load();
                parsed_.assign(layout_.recordLength, ' ');
                if (recno <= written_) codec_->parse(fileLine(recno), layout_, parsed_.data());
                parsedRecno_ = recno;
            }
        }
        std::memcpy(dst, parsed_.data(), layout_.recordLength);
    } else {
        std::memcpy(dst, rec(recno), layout_.recordLength);
    }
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
        const ReleaseAtEnd release([this] { releaseUpdateLock(); });
        if (recno < 1 || recno > count_) return;
        if (recno <= written_) materialize();
        keepForUnit(recno);
        std::memcpy(rec(recno), src, layout_.recordLength);
        rec(recno)[0] = ' ';
        if (recno <= written_) rewrite_ = true;
        persist();
        return;
    }
    if (recno < 1 || recno > count_) return;
    if (recno <= written_) materialize();
    keepForUnit(recno);
    std::memcpy(rec(recno), src, layout_.recordLength);
    rec(recno)[0] = ' ';
    if (recno <= written_) rewrite_ = true;
}

std::uint32_t TextTable::appendRecord(const char* src) {
    if (mode_.readOnly) raiseText(XPP_ERR_READONLY, "File is opened in read only mode", path(), "append");
    if (!takeUpdateLock()) return 0;
    const ReleaseAtEnd release([this] { releaseUpdateLock(); });
    // An exclusive table writes its appended records in blocks; the one appended now stays in memory, as
    // its fields are filled in next.
    if (!loaded_ && !mode_.shared && pending_.size() >= kPendingBytes) persist();
    std::vector<char>& store = loaded_ ? records_ : pending_;
    // One buffer for the whole block: growing it step by step would touch twice the memory.
    if (!loaded_ && !mode_.shared && pending_.capacity() == 0)
        pending_.reserve(kPendingBytes + layout_.recordLength);
    store.insert(store.end(), src, src + layout_.recordLength);
    ++count_;
    rec(count_)[0] = ' ';
    if (mode_.shared) {
        if (!file_.tryLock(kLockBase + count_, 1)) {
            store.resize(store.size() - layout_.recordLength);
            --count_;
            return 0;
        }
        locked_.push_back(count_);
        const std::uint32_t n = count_;
        // Given up: the record is not in the file, and not in the table.
        const auto unlock = undoOnError([this, n] {
            if (count_ < n) unlockRecord(n);
        });
        persist();
    }
    return count_;
}

void TextTable::blankRecord(char* dst) const {
    std::memset(dst, ' ', layout_.recordLength);
}

Value TextTable::readMemo(const FieldDesc&, const char*, std::uint32_t) {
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
    windowLen_ = 0;
}

void TextTable::appendToFile(const char* extra, std::uint32_t more) {
    const std::string& sep = codec_->recordSeparator();
    std::uint64_t at = dataEnd_;  // where out_ goes
    out_.clear();
    if (out_.capacity() < kChunk) out_.reserve(2 * kChunk);
    if (!terminated_) out_ += sep;
    const std::uint32_t inMemory = count_;
    // Marks of lines an earlier, failed write got to are made again below.
    if (!loaded_) marks_.resize((written_ + kStride - 1) / kStride);
    for (std::uint32_t r = written_ + 1; r <= inMemory + more; ++r) {
        if (!loaded_ && (r - 1) % kStride == 0) marks_.push_back(at + out_.size());
        const char* record =
            r <= inMemory ? rec(r) : extra + std::size_t(r - inMemory - 1) * layout_.recordLength;
        codec_->format(layout_, record, out_);
        out_ += sep;
        if (out_.size() >= kChunk) {
            file_.writeAt(at, out_.data(), out_.size());
            at += out_.size();
            out_.clear();
        }
    }
    out_ += '\x1A';
    file_.writeAt(at, out_.data(), out_.size());
    file_.truncate(at + out_.size());
    dataEnd_ = at + out_.size() - 1;
    terminated_ = true;
    if (out_.capacity() > 2 * kChunk) std::string().swap(out_);
    if (!loaded_) pending_.clear();
    cursorLine_ = 0;
    count_ += more;
}

std::size_t TextTable::appendRecords(const char* src, std::size_t count) {
    if (mode_.shared || loaded_ || mode_.readOnly || count < 2)
        return DataComponent::appendRecords(src, count);
    const std::size_t direct = count - 1;
    persist(src, std::uint32_t(direct));
    appendRecord(src + direct * layout_.recordLength);
    return count;
}

void TextTable::persist(const char* extra, std::uint32_t more) {
    if (mode_.readOnly) return;
    if (!rewrite_ && count_ <= written_ && more == 0) return;
    if (inUnit_) {
        writeOut(extra, more);
        return;
    }
    // The refusal is the error reported; what it left unwritten is dropped.
    const auto drop = undoOnError([this] { dropUnwritten(); });
    runWriteUnit([&] { writeOut(extra, more); }, [] {});
}

void TextTable::writeOut(const char* extra, std::uint32_t more) {
    // A unit's writes are put back together; any other write is put back by itself.
    WriteUndo own;
    WriteUndo& undo = inUnit_ ? unitUndo_ : own;
    undo.start(file_.fd());
    file_.setUndo(&undo);
    {
        // Here, where a shared open still holds its update lock: the file is as before for every other open
        // from then on.
        const auto putBack = undoOnError([this, &undo] {
            undo.rollback();
            windowLen_ = 0;
            stamp(file_, seenSize_, seenTime_);
        });
        const ReleaseAtEnd noUndo([this] { file_.setUndo(nullptr); });  // ends first
        if (rewrite_)
            rewrite();
        else
            appendToFile(extra, more);
    }
    if (!inUnit_) undo.finish();
    noteWritten();
}

void TextTable::dropUnwritten() {
    windowLen_ = 0;
    if (rewrite_) {
        // Records changed here: the table reads as the file holds it again (records appended here go too).
        load();
        return;
    }
    count_ = written_;
    if (loaded_)
        records_.resize(std::size_t(count_) * layout_.recordLength);
    else
        pending_.clear();
}

void TextTable::keepForUnit(std::uint32_t recno) {
    if (!inUnit_) return;
    for (const auto& kept : unitRecords_)
        if (kept.first == recno) return;
    const char* r = rec(recno);
    unitRecords_.emplace_back(recno, std::vector<char>(r, r + layout_.recordLength));
}

void TextTable::beginUnit() {
    if (inUnit_) return;
    inUnit_ = true;
    unitRewrite_ = rewrite_;
    unitRecords_.clear();
    unitUndo_.start(file_.fd());
}

void TextTable::endUnit() {
    if (!inUnit_) return;
    inUnit_ = false;
    unitUndo_.finish();
    unitRecords_.clear();
}

void TextTable::putBackUnitWrites() {
    if (!mode_.shared) {
        unitUndo_.rollback();
        return;
    }
    // Under the update lock, and only while the file is as this open wrote it: a write of another open since
    // then was made over this one and stays (the next read sees the file changed and reads it again).
    if (!file_.lockFor(kLockBase, 1, kUpdatePatience)) {
        unitUndo_.finish();
        return;
    }
    std::uint64_t size = 0;
    std::int64_t time = 0;
    stamp(file_, size, time);
    if (size == seenSize_ && time == seenTime_) {
        unitUndo_.rollback();
        stamp(file_, seenSize_, seenTime_);
    } else {
        unitUndo_.finish();
    }
    file_.unlock(kLockBase, 1);
}

void TextTable::abandonUnit() {
    if (!inUnit_) return;
    inUnit_ = false;
    // A write refused in the unit has put the file back already; a later refusal (an order's page) finds the
    // unit's writes still kept.
    if (unitUndo_.active()) putBackUnitWrites();
    windowLen_ = 0;
    for (auto it = unitRecords_.rbegin(); it != unitRecords_.rend(); ++it)
        if (it->first <= count_ && (loaded_ || it->first > written_))
            std::memcpy(rec(it->first), it->second.data(), layout_.recordLength);
    unitRecords_.clear();
    rewrite_ = unitRewrite_;
}

bool TextTable::withdrawAppend(std::uint32_t recno) {
    // An appended record still in memory, the last one; a shared open's record is in the file since its
    // append and stays, blank.
    if (recno != count_ || recno <= written_) return false;
    if (loaded_)
        records_.resize(records_.size() - layout_.recordLength);
    else
        pending_.resize(pending_.size() - layout_.recordLength);
    --count_;
    return true;
}

std::string TextTable::recordFault(std::uint32_t recno) {
    if (recno < 1 || recno > written_ || rewrite_) return {};
    if (loaded_) {
        for (const auto& [line, fault] : lineFaults_)
            if (line == recno) return fault;
        return {};
    }
    const std::string_view line = fileLine(recno);
    return line.empty() ? std::string() : codec_->lineFault(line, layout_.fields.size());
}

void TextTable::noteWritten() {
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
    const ReleaseAtEnd closeFile([this] { file_.close(); });
    persist();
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

void TextTable::pack(const CompanionFiles&) {
    // No record carries a delete flag: nothing to remove.
    persist();
}

void TextTable::zap(const CompanionFiles& companions) {
    // The emptied companions are written first and put in place after the text is gone.
    if (!companions.paths.empty() && companions.write) companions.write();
    records_.clear();
    pending_.clear();
    marks_.clear();
    loaded_ = false;
    windowLen_ = 0;
    cursorLine_ = 0;
    parsedRecno_ = 0;
    if (!linesEndAtBreaks(codec_->recordSeparator())) loaded_ = true;
    count_ = written_ = 0;
    rewrite_ = false;
    file_.truncate(0);
    dataEnd_ = 0;
    terminated_ = true;
    stamp(file_, seenSize_, seenTime_);
    for (const auto& path : companions.paths) {
        copyFileOver(path + ".pk~", path, "zap");
        ::unlink((path + ".pk~").c_str());
    }
}

}  // namespace xpp
