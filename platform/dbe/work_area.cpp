#include "platform/dbe/work_area.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "platform/dbe/db_client.h"
#include "platform/dbe/field_codec.h"
#include "platform/dbe/long_walk.h"
#include "platform/dbe/scan_watch.h"
#include "platform/dbe/work_areas.h"
#include "platform/dbe/write_unit.h"
#include "platform/sys/error.h"
#include "platform/sys/events.h"
#include "platform/sys/release_at_end.h"
#include "platform/sys/settings.h"

namespace xpp {

namespace {

// Program-wide counter of openings, so that a handle to a closed area is never mistaken for a new one.
std::atomic<std::uint64_t> nextSerial{1};

[[noreturn]] void raiseArea(int genCode, const std::string& description, const std::string& operation,
                            const std::string& file = {}) {
    ErrorRef e = makeError(genCode, 0, description, operation);
    e->subSystem = "DBFDBE";
    e->fileName = file;
    raiseFatal(e);
}

}  // namespace

WorkArea::WorkArea(int number, std::string alias, std::string engine, std::string fileName,
                   std::unique_ptr<DataComponent> data)
    : number_(number),
      alias_(std::move(alias)),
      engine_(std::move(engine)),
      fileName_(std::move(fileName)),
      serial_(nextSerial++),
      data_(std::move(data)) {
    buf_.resize(data_->layout().recordLength);
    readInto(0);
}

WorkArea::~WorkArea() {
    try {
        close();
    } catch (...) {
        // Destruction cannot report: every normal path closes explicitly first.
    }
}

void WorkArea::setOrderHooks(std::unique_ptr<OrderHooks> hooks) {
    if (hooks_ && hooks_.get() != hooks.get()) hooks_->close();
    hooks_ = std::move(hooks);
}

void WorkArea::setFilter(std::function<bool()> filter, std::string text) {
    filter_ = std::move(filter);
    filterText_ = filter_ ? std::move(text) : std::string();
}
void WorkArea::setAfterMove(std::function<void()> hook) {
    afterMove_ = std::move(hook);
}

std::uint32_t WorkArea::lastRec() {
    return data_->recordCount();
}

bool WorkArea::hiddenDeleted() const {
    Value v = set(SET_DELETED);
    return v.isLogical() && v.log();
}

void WorkArea::readInto(std::uint32_t recno) {
    pendingMemos_.clear();
    std::uint32_t count = data_->recordCount();
    // A record beyond the known end of a shared table may have been appended by another process since
    // (an order's key or a goto names it): look again before taking it for the end of file.
    if (recno > count && data_->mode().shared && data_->refresh()) count = data_->recordCount();
    if (recno >= 1 && recno <= count) {
        data_->readRecord(recno, buf_.data());
        recno_ = recno;
        eof_ = false;
    } else {
        data_->blankRecord(buf_.data());
        recno_ = count + 1;
        eof_ = true;
    }
}

void WorkArea::settleOn(std::uint32_t recno) {
    if (recno == 0 || eof_ || recno_ != recno) readInto(recno);
}

void WorkArea::loadRecord(std::uint32_t recno) {
    writeBack();
    readInto(recno);
}

bool WorkArea::recordVisible() {
    if (eof_) return false;
    if (buf_[0] == '*' && hiddenDeleted()) return false;
    if (filter_ && !filter_()) return false;
    return true;
}

bool WorkArea::currentLetThrough() {
    if (!recordVisible()) return false;
    return !(hooks_ && hooks_->controlling()) || hooks_->holds(recno_);
}

void WorkArea::notify(int code) {
    if (suspended_ > 0 || clients_.empty()) return;
    clients_.notify(EVENT_DB_NOTIFY, code, Value(double(recno_)));
}

void WorkArea::moveStarting() {
    writeBack();
    found_ = false;  // only seek, locate and continue set it, after their move
    notify(NOTIFY_BEFORE_MOVE);
}

void WorkArea::moveFinished(std::uint32_t recno) {
    readInto(recno);
    bof_ = false;
    notify(NOTIFY_MOVED);
    if (afterMove_) afterMove_();
}

namespace {

bool ordered(OrderHooks* h) {
    return h && h->controlling();
}

// A move that has passed over this many hidden records of a shared table walks on as a long walk; its order's
// steps then come this many at a time.
constexpr std::uint32_t kLongWalk = 64;
constexpr std::size_t kBatch = 1024;

// A table's kept blocks while a long walk lasts (none for a table that does not keep them).
class KeptBlocks {
  public:
    explicit KeptBlocks(KeptBlockReads* reads) : reads_(reads) { keep(); }
    ~KeptBlocks() { drop(); }
    KeptBlocks(const KeptBlocks&) = delete;
    KeptBlocks& operator=(const KeptBlocks&) = delete;
    void keep() {
        if (reads_) reads_->keepBlocks(true);
    }
    void drop() {
        if (reads_) reads_->keepBlocks(false);
    }

  private:
    KeptBlockReads* reads_;
};

void refreshShared(DataComponent& d, OrderHooks* h) {
    if (d.mode().shared && d.refresh() && h) h->invalidate();
}

}  // namespace

std::uint32_t WorkArea::nextVisible(std::uint32_t from, bool forward) {
    OrderHooks* h = ordered(hooks_.get()) ? hooks_.get() : nullptr;
    auto step = [&](std::uint32_t r) -> std::uint32_t {
        if (h) return forward ? h->next(r) : h->prev(r);
        if (forward) return nextInNaturalOrder(r);
        std::uint32_t count = data_->recordCount();
        if (r > count) return count;
        return r > 1 ? r - 1 : 0;
    };
    ScanCounter counter;
    std::uint32_t passed = 0;
    std::uint32_t r = step(from);
    while (r) {
        readInto(r);
        if (recordVisible()) return r;
        counter.passed();
        if (++passed == kLongWalk && shared()) break;
        r = step(r);
    }
    if (!r) return 0;

    // A long walk over a shared table goes on from r, hidden: in an order, its steps in batches under one
    // access of its file and the records out of kept blocks (in natural order the records are read ahead
    // as they come). The record it stops on is read again as the file holds it now, and the walk goes on
    // when that one no longer shows.
    auto* batches = h ? dynamic_cast<OrderStepBatches*>(h) : nullptr;
    auto* reads = dynamic_cast<KeptBlockReads*>(data_.get());
    KeptBlocks kept(batches ? reads : nullptr);
    std::vector<std::uint32_t> batch;
    std::size_t at = 0;
    auto longStep = [&](std::uint32_t last) -> std::uint32_t {
        if (!batches) return step(last);
        if (at == batch.size()) {
            batch.resize(kBatch);
            batch.resize(batches->stepsFrom(last, forward, batch.data(), kBatch));
            at = 0;
            if (batch.empty()) return 0;
        }
        return batch[at++];
    };
    for (r = longStep(r); r; r = longStep(r)) {
        readInto(r);
        if (recordVisible()) {
            kept.drop();
            if (reads) reads->readAfresh(r);
            readInto(r);
            if (recordVisible()) return r;
            kept.keep();
        }
        counter.passed();
    }
    return 0;
}

std::uint32_t WorkArea::nextInNaturalOrder(std::uint32_t r) {
    if (r < data_->recordCount()) return r + 1;
    // At the known end a shared table looks again: another process may have appended.
    if (data_->mode().shared && data_->refresh()) {
        if (hooks_) hooks_->invalidate();
        if (r < data_->recordCount()) return r + 1;
    }
    return 0;
}

std::uint32_t WorkArea::firstVisible(bool fromTop) {
    OrderHooks* h = ordered(hooks_.get()) ? hooks_.get() : nullptr;
    std::uint32_t count = data_->recordCount();
    std::uint32_t r = h ? (fromTop ? h->first() : h->last()) : (count == 0 ? 0 : (fromTop ? 1 : count));
    if (!r) return 0;
    readInto(r);
    if (recordVisible()) return r;
    return nextVisible(r, fromTop);
}

void WorkArea::goTop() {
    moveStarting();
    refreshShared(*data_, hooks_.get());
    std::uint32_t r = firstVisible(true);
    readInto(r);
    bof_ = r == 0;
    notify(NOTIFY_MOVED);
    if (afterMove_) afterMove_();
}

void WorkArea::goBottom() {
    moveStarting();
    refreshShared(*data_, hooks_.get());
    std::uint32_t r = firstVisible(false);
    readInto(r);
    bof_ = r == 0;
    notify(NOTIFY_MOVED);
    if (afterMove_) afterMove_();
}

void WorkArea::goTo(std::uint32_t recno) {
    moveStarting();
    refreshShared(*data_, hooks_.get());
    readInto(recno);
    bof_ = false;
    notify(NOTIFY_MOVED);
    if (afterMove_) afterMove_();
}

void WorkArea::skip(long n) {
    moveStarting();
    if (n == 0) {
        refreshShared(*data_, hooks_.get());
        readInto(eof_ ? 0 : recno_);
    } else if (n > 0) {
        bof_ = false;
        for (long i = 0; i < n && !eof_; ++i) settleOn(nextVisible(recno_, true));
    } else {
        bof_ = false;
        for (long i = 0; i > n; --i) {
            std::uint32_t r = eof_ ? firstVisible(false) : nextVisible(recno_, false);
            if (!r) {
                // Before the first record: on the first visible one (inside the order's scopes), BOF set.
                bof_ = true;
                readInto(firstVisible(true));
                break;
            }
            settleOn(r);
        }
    }
    notify(NOTIFY_MOVED);
    if (afterMove_) afterMove_();
}

void WorkArea::reread() {
    if (!shared()) return;
    refreshShared(*data_, hooks_.get());
    if (!dirty_) readInto(eof_ ? 0 : recno_);
}

long WorkArea::skipper(long n) {
    long moved = 0;
    if (n == 0) {
        skip(0);
        return 0;
    }
    if (n > 0) {
        while (moved < n) {
            skip(1);
            if (eof_) {
                skip(-1);
                break;
            }
            ++moved;
        }
    } else {
        while (moved > n) {
            skip(-1);
            if (bof_) break;
            --moved;
        }
    }
    return moved;
}

double WorkArea::position() {
    if (eof_) return 100;
    std::uint32_t count = data_->recordCount();
    if (count == 0) return 0;
    double f;
    if (ordered(hooks_.get()))
        f = hooks_->position(recno_);
    else
        f = count == 1 ? 0 : double(recno_ - 1) / double(count - 1);
    return std::round(std::clamp(f, 0.0, 1.0) * 100.0);
}

void WorkArea::goPosition(double percent) {
    moveStarting();
    refreshShared(*data_, hooks_.get());
    double f = std::clamp(percent, 0.0, 100.0) / 100.0;
    std::uint32_t count = data_->recordCount();
    std::uint32_t r;
    if (ordered(hooks_.get()))
        r = hooks_->goPosition(f);
    else
        r = count == 0 ? 0 : 1 + std::uint32_t(std::llround(f * double(count - 1)));
    if (r) {
        readInto(r);
        if (!recordVisible()) {
            std::uint32_t v = nextVisible(r, true);
            if (!v) v = nextVisible(r, false);
            r = v;
        }
    }
    readInto(r);
    bof_ = false;
    notify(NOTIFY_MOVED);
    if (afterMove_) afterMove_();
}

int WorkArea::fieldPos(std::string_view name) const {
    return layout().find(name) + 1;
}

const FieldDesc& WorkArea::field(int index) const {
    return layout().fields[std::size_t(index - 1)];
}

namespace {

[[noreturn]] void raiseNoField(int index) {
    ErrorRef e = makeError(XPP_ERR_NOFIELD, 0, "Unknown symbol for database field", "FIELDGET",
                           Value::array({Value(index)}));
    e->subSystem = "DBFDBE";
    raiseFatal(e);
}

}  // namespace

namespace {

// A memo field takes text only.
[[noreturn]] void raiseNotText(const FieldDesc& f, const Value& v) {
    ErrorRef e = makeError(XPP_ERR_FIELD_TYPE, 0, "Invalid data type for database field", "FIELDPUT",
                           Value::array({Value(f.name), v}));
    e->subSystem = "DBFDBE";
    raiseFatal(e);
}

}  // namespace

Value WorkArea::fieldGet(int index) {
    if (index < 1 || index > fCount()) raiseNoField(index);
    const FieldDesc& f = field(index);
    if (isMemoField(f)) {
        for (const auto& [i, s] : pendingMemos_)
            if (i == index - 1) return f.type == 'M' ? Value::memo(s) : Value(s);
        if (eof_) return f.type == 'M' ? Value::memo("") : Value(std::string());
        return data_->readMemo(f, buf_.data() + f.offset, recno_);
    }
    return decodeRecordField(layout(), f, buf_.data());
}

void WorkArea::prepareChange() {
    if (readOnly()) raiseArea(XPP_ERR_READONLY, "File is opened in read only mode", "write", data_->path());
    if (shared() && !appended_ && !fileLocked_ && !isLocked(recno_))
        raiseArea(XPP_ERR_FILELOCK, "File lock is required for this operation", "write", data_->path());
    if (!dirty_ && !appended_ && hooks_) hooks_->beforeChange(recno_);
}

void WorkArea::fieldPut(int index, const Value& v) {
    if (index < 1 || index > fCount()) raiseNoField(index);
    if (eof_) return;
    const FieldDesc& f = field(index);
    if (isMemoField(f)) {
        if (!v.isString()) raiseNotText(f, v);
        prepareChange();
        auto it = std::find_if(pendingMemos_.begin(), pendingMemos_.end(),
                               [&](const auto& p) { return p.first == index - 1; });
        if (it != pendingMemos_.end())
            it->second = v.str();
        else
            pendingMemos_.emplace_back(index - 1, v.str());
    } else {
        // The bytes are made aside, on the stack unless the field is long: a record is filled field by field.
        char local[256];
        std::vector<char> heap;
        char* bytes = local;
        if (f.len > sizeof local) {
            heap.resize(f.len);
            bytes = heap.data();
        }
        encodeField(f, v, bytes);  // raises before anything changed
        prepareChange();
        std::copy(bytes, bytes + f.len, buf_.begin() + f.offset);
        markFieldWritten(layout(), f, v, buf_.data());
    }
    dirty_ = true;
    notify(NOTIFY_RECORD_CHANGED);
}

int WorkArea::fieldFault(int index, const Value& v) const {
    if (index < 1 || index > fCount()) raiseNoField(index);
    return xpp::fieldFault(field(index), v);
}

void WorkArea::fieldPutBytes(int index, const char* bytes) {
    if (index < 1 || index > fCount()) raiseNoField(index);
    if (eof_) return;
    const FieldDesc& f = field(index);
    prepareChange();
    std::copy(bytes, bytes + f.len, buf_.begin() + f.offset);
    if (!f.inRecordVar()) markFieldWritten(layout(), f, Value(), buf_.data());
    dirty_ = true;
    notify(NOTIFY_RECORD_CHANGED);
}

void WorkArea::fieldPutNull(int index) {
    if (index < 1 || index > fCount()) raiseNoField(index);
    const FieldDesc& f = field(index);
    if (eof_ || f.nullBit < 0) return;
    prepareChange();
    markFieldNull(layout(), f, buf_.data());
    dirty_ = true;
    notify(NOTIFY_RECORD_CHANGED);
}

KeyFault WorkArea::orderFault(const RecordTrial& trial) {
    if (!hooks_ || (!trial.appended && eof_)) return {};
    std::vector<char> bytes = buf_;
    std::vector<std::pair<int, std::string>> memos = pendingMemos_;
    std::uint32_t recno = recno_;
    if (trial.appended) {
        if (!trial.copyCurrent) {
            data_->blankRecord(bytes.data());
            memos.clear();
        }
        recno = lastRec() + 1;
    }
    for (const auto& [index, v] : trial.fields) {
        if (index < 1 || index > fCount()) raiseNoField(index);
        const FieldDesc& f = field(index);
        if (!isMemoField(f)) {
            encodeField(f, v, bytes.data() + f.offset);
            markFieldWritten(layout(), f, v, bytes.data());
            continue;
        }
        if (!v.isString()) raiseNotText(f, v);
        const int slot = index - 1;
        auto it = std::find_if(memos.begin(), memos.end(), [slot](const auto& p) { return p.first == slot; });
        if (it != memos.end())
            it->second = v.str();
        else
            memos.emplace_back(slot, v.str());
    }
    if (trial.deleted && data_->keepsDeleteFlag()) bytes[0] = *trial.deleted ? '*' : ' ';
    // The keys see the trial record where the area's record stands; it stands there again afterwards.
    struct Standing {
        WorkArea& a;
        std::vector<char>& bytes;
        std::vector<std::pair<int, std::string>>& memos;
        std::uint32_t recno;
        bool eof;
        Standing(WorkArea& area, std::vector<char>& b, std::vector<std::pair<int, std::string>>& m,
                 std::uint32_t r)
            : a(area), bytes(b), memos(m), recno(r), eof(area.eof_) {
            swap();
            a.eof_ = false;
        }
        ~Standing() {
            swap();
            a.eof_ = eof;
        }
        void swap() {
            a.buf_.swap(bytes);
            a.pendingMemos_.swap(memos);
            std::swap(a.recno_, recno);
        }
    } standing(*this, bytes, memos, recno);
    return hooks_->keyFault();
}

bool WorkArea::deleted() const {
    return !eof_ && buf_[0] == '*';
}

void WorkArea::deleteRecord() {
    if (eof_ || !data_->keepsDeleteFlag()) return;
    prepareChange();
    buf_[0] = '*';
    dirty_ = true;
    notify(NOTIFY_RECORD_CHANGED);
}

void WorkArea::recall() {
    if (eof_ || !data_->keepsDeleteFlag()) return;
    prepareChange();
    buf_[0] = ' ';
    dirty_ = true;
    notify(NOTIFY_RECORD_CHANGED);
}

void WorkArea::writeBack() {
    if (!dirty_ || writing_) return;
    if (hooks_ && hooks_->hasOrders()) {
        const auto drop = undoOnError([this] { dropUnwritableChange(); });
        hooks_->beforeWrite(recno_);
    }
    writeUnit();
}

void WorkArea::writeUnit() {
    const bool appended = appended_;
    // An area without open orders gathers appended records in the table's buffer as before.
    OrderHooks* hooks = hooks_ && hooks_->hasOrders() ? hooks_.get() : nullptr;
    if (!hooks && pendingMemos_.empty() && data_->gathered(recno_)) {
        // Nothing but the gathered record changes, in memory: no file is touched, no unit is needed.
        data_->writeRecord(recno_, buf_.data());
        dirty_ = appended_ = false;
        return;
    }
    unitBuf_.assign(buf_.begin(), buf_.end());
    writing_ = true;
    {
        const auto settle = undoOnError([this, hooks, appended] {
            writing_ = false;
            if (hooks) hooks->forgetKeys();
            settleAfterRefusal(appended);
        });
        // The orders' new pages, the memo values and the record, the orders' pages in place, the headers.
        runWriteUnit(
            [&] {
                unitStep(0);
                data_->beginUnit();
                if (hooks) {
                    hooks->beginUnit();
                    hooks->stageWrite(recno_, appended);
                    hooks->writeNewPages();
                }
                for (const auto& [i, s] : pendingMemos_) {
                    const FieldDesc& f = layout().fields[std::size_t(i)];
                    data_->writeMemo(f, buf_.data() + f.offset, s);
                }
                data_->writeRecord(recno_, buf_.data());
                if (hooks) data_->flushAppends();
                unitStep(1);
                if (hooks) {
                    hooks->writeChanges();
                    unitStep(2);
                }
                data_->writeUnitHeader();
                if (hooks) hooks->endUnit();
                data_->endUnit();
            },
            [&] {
                if (hooks) hooks->abandonUnit();
                data_->abandonUnit();
                // Another try starts from the memo references the record had.
                std::copy(unitBuf_.begin(), unitBuf_.end(), buf_.begin());
            });
    }
    writing_ = false;
    pendingMemos_.clear();
    dirty_ = appended_ = false;
}

void WorkArea::settleAfterRefusal(bool appended) {
    dirty_ = appended_ = false;
    pendingMemos_.clear();
    if (appended && !data_->withdrawAppend(recno_)) {
        // A record the table keeps (a shared table's that others appended after): it stays, blank and
        // marked deleted, in every order its keys allow.
        dirty_ = appended_ = true;
        dropUnwritableChange();
        return;
    }
    if (appended) locks_.erase(recno_);
    try {
        readInto(recno_);
    } catch (...) {
        // The refusal is the error reported; the buffer shows the end of file.
        data_->blankRecord(buf_.data());
        eof_ = true;
    }
}

void WorkArea::dropUnwritableChange() {
    // The record goes back to what the table holds, so that table and orders agree. An appended record is
    // in the table already: it is kept blank and marked deleted, in every order the blank record's keys
    // allow.
    const bool appended = appended_;
    dirty_ = appended_ = false;
    pendingMemos_.clear();
    if (!appended) {
        readInto(recno_);
        return;
    }
    try {
        // A write refused here does not reach the handler either: the key's own error is the one reported.
        HoldErrors hold;
        data_->blankRecord(buf_.data());
        if (data_->keepsDeleteFlag()) buf_[0] = '*';
        data_->writeRecord(recno_, buf_.data());
        if (hooks_) hooks_->afterWrite(recno_, true);
    } catch (...) {
        // The key's own error is the one reported.
    }
}

bool WorkArea::append() {
    char local[1024];
    std::vector<char> heap;
    char* blank = local;
    if (buf_.size() > sizeof local) {
        heap.resize(buf_.size());
        blank = heap.data();
    }
    data_->blankRecord(blank);
    return appendFrom(blank, false);
}

bool WorkArea::appendBytes(const char* bytes) {
    return appendFrom(bytes, !hooks_);
}

std::size_t WorkArea::appendBlock(const char* records, std::size_t count) {
    const std::size_t len = buf_.size();
    if (hooks_ || !clients_.empty() || afterMove_ || shared() || layout().hasAutoIncrement()) {
        for (std::size_t i = 0; i < count; ++i)
            if (!appendBytes(records + i * len)) return i;
        return count;
    }
    if (count == 0) return 0;
    beginAppend();
    // An error on the way leaves the area on the record it was on.
    std::size_t done = data_->appendRecords(records, count);
    if (done > 0) standOnAppended(records + (done - 1) * len, data_->recordCount(), true);
    WorkAreas::forThisThread().setNetErr(done < count);
    return done;
}

void WorkArea::beginAppend() {
    if (readOnly())
        raiseArea(XPP_ERR_READONLY, "File is opened in read only mode", "DBAPPEND", data_->path());
    moveStarting();
}

void WorkArea::standOnAppended(const char* bytes, std::uint32_t recno, bool stored) {
    std::copy(bytes, bytes + buf_.size(), buf_.begin());
    pendingMemos_.clear();
    recno_ = recno;
    eof_ = bof_ = false;
    dirty_ = appended_ = !stored;
}

bool WorkArea::appendWhole(const char* bytes, const std::vector<std::pair<int, std::string>>& memos) {
    if (memos.empty()) return appendBytes(bytes);
    beginAppend();
    if (!shared()) {
        // An exclusive table's record waits in memory until it is written back, memo values and all.
        if (!placeAppended(bytes, false)) return false;
        pendingMemos_ = memos;
        return true;
    }
    // The memo values first, so that the record the file gets holds their references. An append refused
    // after them leaves their blocks unused.
    std::vector<char> record(bytes, bytes + buf_.size());
    for (const auto& [i, value] : memos) {
        const FieldDesc& f = layout().fields[std::size_t(i)];
        data_->writeMemo(f, record.data() + f.offset, value);
    }
    return placeAppended(record.data(), !hooks_);
}

bool WorkArea::appendFrom(const char* bytes, bool stored) {
    beginAppend();
    return placeAppended(bytes, stored);
}

bool WorkArea::placeAppended(const char* bytes, bool stored) {
    std::uint32_t n = stored ? data_->appendRecord(bytes) : data_->appendAwaitingWrite(bytes);
    if (n == 0) {
        WorkAreas::forThisThread().setNetErr(true);
        return false;
    }
    if (layout().hasAutoIncrement()) {
        // The table numbered the record: stand on it as stored.
        std::vector<char> numbered(buf_.size());
        data_->readRecord(n, numbered.data());
        standOnAppended(numbered.data(), n, stored);
    } else {
        standOnAppended(bytes, n, stored);
    }
    if (shared()) locks_.insert(n);  // an exclusive table needs no lock list
    WorkAreas::forThisThread().setNetErr(false);
    notify(NOTIFY_RECORD_APPENDED);
    if (afterMove_) afterMove_();
    return true;
}

bool WorkArea::rLock(std::uint32_t recno) {
    if (recno == 0) recno = recno_;
    bool ok = recno >= 1 && recno <= data_->recordCount() && data_->lockRecord(recno);
    WorkAreas::forThisThread().setNetErr(!ok);
    if (!ok) return false;
    locks_.insert(recno);
    // Under the lock, show what other writers left in the record.
    if (shared() && recno == recno_ && !dirty_) {
        refreshShared(*data_, hooks_.get());
        readInto(recno_);
    }
    return true;
}

void WorkArea::rUnlock(std::uint32_t recno) {
    if (recno == 0) recno = recno_;
    if (recno == recno_) writeBack();
    releaseLocks(recno);
}

bool WorkArea::fLock() {
    bool ok = data_->lockFile();
    WorkAreas::forThisThread().setNetErr(!ok);
    if (!ok) return false;
    fileLocked_ = true;
    if (shared() && !dirty_) {
        refreshShared(*data_, hooks_.get());
        readInto(eof_ ? 0 : recno_);
    }
    return true;
}

void WorkArea::unlockAll() {
    writeBack();
    releaseLocks(0);
}

void WorkArea::releaseLocks(std::uint32_t recno) {
    if (recno != 0) {
        if (locks_.erase(recno)) data_->unlockRecord(recno);
        return;
    }
    for (std::uint32_t r : locks_) data_->unlockRecord(r);
    locks_.clear();
    if (fileLocked_) data_->unlockFile();
    fileLocked_ = false;
}

bool WorkArea::isLocked(std::uint32_t recno) const {
    return locks_.count(recno) != 0;
}

std::vector<std::uint32_t> WorkArea::lockList() const {
    return {locks_.begin(), locks_.end()};
}

void WorkArea::discardChanges() {
    if (!dirty_ || appended_) return;
    dirty_ = false;
    readInto(recno_);
}

void WorkArea::commit() {
    writeBack();
    // Gathered appends the table could not take are gone: an area standing on one is at the end of file.
    const auto settle = undoOnError([this] {
        if (!eof_ && recno_ > data_->recordCount()) readInto(recno_);
    });
    data_->commit();
}

void WorkArea::pack() {
    if (shared())
        raiseArea(XPP_ERR_EXCLUSIVE, "Operation requires a file to be exclusively opened", "DBPACK",
                  data_->path());
    if (readOnly()) raiseArea(XPP_ERR_READONLY, "File is opened in read only mode", "DBPACK", data_->path());
    writeBack();
    replaceWithOrders(false);
    // The records have moved: the rest of the pack is not the thread's watch's to stop.
    const ScanWatch goOn([](std::uint32_t) { return true; });
    readInto(0);
    notify(NOTIFY_TABLE_CHANGED);
    goTop();
}

void WorkArea::zap() {
    if (shared())
        raiseArea(XPP_ERR_EXCLUSIVE, "Operation requires a file to be exclusively opened", "DBZAP",
                  data_->path());
    if (readOnly()) raiseArea(XPP_ERR_READONLY, "File is opened in read only mode", "DBZAP", data_->path());
    writeBack();
    replaceWithOrders(true);
    readInto(0);
    bof_ = true;
    notify(NOTIFY_TABLE_CHANGED);
}

void WorkArea::replaceWithOrders(bool zap) {
    CompanionFiles orders;
    if (hooks_) {
        orders.paths = hooks_->orderFiles();
        orders.write = [this, zap] { hooks_->writeOrderJournals(zap); };
    }
    const auto reopen = [this] {
        if (hooks_) hooks_->reopenOrders();
    };
    {
        // The orders are open again after a failed rewrite too; the rewrite's error is the one reported.
        const auto reopenOnError = undoOnError(reopen);
        if (zap)
            data_->zap(orders);
        else
            data_->pack(orders);
    }
    reopen();
}

void WorkArea::registerClient(const ObjectRef& client) {
    clients_.add(client);
}

void WorkArea::deregisterClient(const ObjectRef& client) {
    clients_.remove(client);
}

void WorkArea::close() {
    if (closed_) return;
    closed_ = true;
    clients_.clear();
    // By hand: each step may raise, and after the last one the first error still goes on to the caller.
    std::exception_ptr failure;
    try {
        writeBack();
    } catch (...) {
        failure = std::current_exception();
    }
    if (hooks_) {
        try {
            hooks_->close();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
        hooks_.reset();
    }
    try {
        data_->close();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace xpp
