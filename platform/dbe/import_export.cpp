#include "platform/dbe/import_export.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dbe/data_engine.h"
#include "platform/dbe/db_eval_area.h"
#include "platform/dbe/db_eval_scan.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/engine_registry.h"
#include "platform/dbe/field_codec.h"
#include "platform/dbe/memo_error.h"
#include "platform/dbe/scan_condition.h"
#include "platform/dbe/table_code_page.h"
#include "platform/dbe/table_form.h"
#include "platform/dbe/table_path.h"
#include "platform/sys/error.h"
#include "platform/sys/hold_errors.h"
#include "platform/sys/path.h"
#include "platform/sys/release_at_end.h"
#include "platform/value/code_page.h"

namespace xpp {

namespace {

// Restores the thread's default engine on destruction.
class DefaultEngine {
  public:
    explicit DefaultEngine(std::string_view engine) : saved_(dbeSetDefault()) {
        if (!engine.empty()) dbeSetDefault(engine);
    }
    ~DefaultEngine() {
        try {
            dbeSetDefault(saved_);
        } catch (...) {
            // The engine was loaded when it was saved; it cannot have gone away.
        }
    }
    DefaultEngine(const DefaultEngine&) = delete;
    DefaultEngine& operator=(const DefaultEngine&) = delete;

  private:
    std::string saved_;
};

// Closes an area opened for the call, on every exit.
class OwnedArea {
  public:
    OwnedArea() = default;
    ~OwnedArea() {
        try {
            close();
        } catch (...) {
            // Only reached while another error unwinds; that error is the one reported.
        }
    }
    OwnedArea(const OwnedArea&) = delete;
    OwnedArea& operator=(const OwnedArea&) = delete;
    void own(WorkArea& a) { ref_ = AreaRef(a); }
    WorkArea* get() const { return ref_.get(); }
    void close() {
        if (WorkArea* a = ref_.get()) {
            ref_ = AreaRef();
            WorkAreas::forThisThread().close(a->number());
        }
    }

  private:
    AreaRef ref_;
};

std::string freeAlias(const char* stem) {
    WorkAreas& areas = WorkAreas::forThisThread();
    for (int n = 1;; ++n) {
        std::string a = std::string(stem) + std::to_string(n);
        if (!areas.byAlias(a)) return a;
    }
}

// Opens `file` in the lowest free area under an alias of its own; the area is owned by `owner`.
WorkArea& openOwned(OwnedArea& owner, std::string_view file, const char* stem, bool shared, bool readOnly,
                    const char* operation, const std::string& alias = {}) {
    if (!dbUseArea(true, {}, file, alias.empty() ? freeAlias(stem) : alias, shared, readOnly)) {
        ErrorRef e = makeError(XPP_ERR_OPEN, 0, "File cannot be opened (it is in use)", operation);
        e->fileName = std::string(file);
        e->osCode = 32;
        e->subSystem = "DBFDBE";
        raiseFatal(e);
    }
    WorkArea* a = WorkAreas::forThisThread().current();
    owner.own(*a);
    return *a;
}

std::vector<std::string> fieldNames(const Value& fields, const WorkArea& all, const char* operation) {
    std::vector<std::string> names;
    if (fields.isArray() && !fields.arr()->empty()) {
        for (const Value& v : *fields.arr()) {
            if (!v.isString()) {
                ErrorRef e = makeError(XPP_ERR_ARG_TYPE, 0, "Parameter has a wrong data type", operation,
                                       Value::array({v}));
                raiseFatal(e);
            }
            std::string n = v.str();
            while (!n.empty() && n.back() == ' ') n.pop_back();
            while (!n.empty() && n.front() == ' ') n.erase(0, 1);
            names.push_back(n);
        }
    } else if (!fields.isNil() && !fields.isArray()) {
        ErrorRef e = makeError(XPP_ERR_ARG_TYPE, 0, "Parameter has a wrong data type", operation,
                               Value::array({fields}));
        raiseFatal(e);
    } else {
        for (const FieldDesc& f : all.layout().fields) names.push_back(f.name);
    }
    return names;
}

int typeClass(char t) {
    switch (t) {
        case 'C':
        case 'M':
        case 'V':
            return 1;
        case 'N':
        case 'F':
            return 2;
        default:
            return int(static_cast<unsigned char>(t)) + 16;
    }
}

struct Copy {
    int from, to;      // 1-based field indexes
    bool raw = false;  // same storage on both sides: the bytes are copied as they are
};

bool sameStorage(const FieldDesc& a, const FieldDesc& b) {
    return a.type == b.type && a.len == b.len && a.dec == b.dec && !isMemoField(a) && !isMemoField(b) &&
           std::string_view("CNDLF").find(a.type) != std::string_view::npos;
}

// The code pages between which a copy converts the text of C and M fields: those of the two tables, when
// they differ and the program converts both. A table of the DBF family holds its text in the code page it
// declares; a text file (SDF, delimited) declares none and holds the program's text (Windows-1252), as the
// user reads it in the table's cells. Inactive otherwise: the text goes over as it is stored.
struct TextRecoding {
    int from = 0, to = 0;
    bool active() const { return from != 0; }
    bool applies(const FieldDesc& f) const { return active() && (f.type == 'C' || f.type == 'M'); }
};

int textCodePage(WorkArea& w) {
    const std::string engine = w.data().engineName();
    if (engine == "DBFDBE" || engine == "FOXDBE") return tableCodePage(w.data().codePageMark());
    return kCodePageProgram;
}

TextRecoding textRecoding(WorkArea& src, WorkArea& dst) {
    const int from = textCodePage(src), to = textCodePage(dst);
    if (from == to || !convertsCodePage(from) || !convertsCodePage(to)) return {};
    return {from, to};
}

// Text `v` of the source as field `f` of the target stores it under `r`. Raises 62 when the target's code
// page cannot hold a character of it, 63 when a UTF-8 text's bytes do not fit a C field (the field would
// keep part of a character).
Value recodedText(const TextRecoding& r, const FieldDesc& f, const Value& v, const char* operation) {
    if (!v.isString()) return v;
    auto bytes = codePageBytes(r.to, codePageText(r.from, v.str()));
    if (!bytes) {
        ErrorRef e = makeError(XPP_ERR_FIELD_TYPE, 0,
                               "The code page " + codePageName(r.to) + " cannot hold " +
                                   unheldLetters(r.to, codePageText(r.from, v.str())),
                               operation, Value::array({Value(f.name)}));
        raiseFatal(e);
    }
    if (r.to == kCodePageUtf8 && f.type == 'C') {
        while (bytes->size() > f.len && bytes->back() == ' ') bytes->pop_back();
        if (bytes->size() > f.len) {
            ErrorRef e = makeError(XPP_ERR_FIELD_LEN, 0, "Length of database field was exceeded", operation,
                                   Value::array({Value(f.name)}));
            raiseFatal(e);
        }
    }
    return v.isMemo() ? Value::memo(std::move(*bytes)) : Value(std::move(*bytes));
}

constexpr std::size_t kBlockBytes = 256 * 1024;  // whole records gathered before they are appended

// What a copy does with a record whose copy fails (raises): nothing (the error propagates), or it is listed.
struct FailurePolicy {
    std::vector<std::uint32_t>* list = nullptr;  // null: errors propagate
    bool stop = true;                            // the copy ends after the first listed record
    bool stopped = false;                        // set when it did
    CopyFailure* first = nullptr;                // when given: why the first listed record failed
};

// Moves records from one area to another along a field map.
class Transfer {
  public:
    // `gather`: no code of the program can look at the target while the scan runs, so records copied
    // whole may be gathered and appended in blocks.
    // `recoding`: the text of the fields it applies to is converted (such fields are never copied raw).
    Transfer(std::vector<Copy> map, bool carryDeleted, bool gather, FailurePolicy* failures = nullptr,
             TextRecoding recoding = {})
        : map_(std::move(map)),
          carry_(carryDeleted),
          gather_(gather),
          failures_(failures),
          recoding_(recoding) {
        allRaw_ = !map_.empty();
        for (const Copy& c : map_) allRaw_ = allRaw_ && c.raw;
    }

    // Whether a failure ended the copy.
    bool stopped() const { return failures_ && failures_->stopped; }

    // Reads the mapped fields of the current record of `src` and appends a record with them to `dst`, or
    // keeps it for the next flush(). Answers the number of records appended to `dst` by the call.
    std::size_t copyRecord(WorkArea& src, WorkArea& dst, const char* operation) {
        // With every field copied as bytes and no client to hear each change, the new record is put together
        // first and appended whole; otherwise field by field, as a program would.
        const bool whole = allRaw_ && dst.clients().empty();
        if (whole && gathering(dst)) return gather(src, src.recordBytes(), src.recNo(), dst, operation);
        const std::uint32_t recno = src.recNo();
        try {
            std::optional<HoldErrors> breaks;  // a copy step that lists its failures asks no handler
            if (failures_) breaks.emplace();
            if (whole) {
                prepare(src, dst);
                compose(src.recordBytes(), nullptr);
                makeCurrent(dst);
                if (!dst.appendBytes(image_.data())) refused(dst, operation);
            } else {
                appendByFields(src, dst, operation);
            }
        } catch (const BreakException& b) {
            if (!failures_) throw;
            passOnRefusedWrite(b);
            failed(recno, b);
            makeCurrent(src);
            return 0;
        }
        finish(src, dst);
        return 1;
    }

    // Does what scanArea() with copyRecord() for every visited record would do, when the scope runs in
    // natural order over the records from the top or from the current record (no single record) and
    // records are gathered: reads the records from the table rather than through the area, counts every
    // visit for conditions that are always true (`whileShape`, `forShape`), and leaves the area where the
    // scan would. False (nothing done) in other cases. Adds the records appended to `done`; an error leaves
    // the records gathered before it to flush(). A visited record for which `stopAt` (when given) answers
    // true ends the copy before it.
    bool copyAll(WorkArea& src, WorkArea& dst, const ScanScope& scope, const ConditionShape& whileShape,
                 const ConditionShape& forShape, const char* operation, std::uint32_t& done,
                 const std::function<bool(std::uint32_t)>& stopAt = {}) {
        OrderHooks* hooks = src.orderHooks();
        if (!allRaw_ || !dst.clients().empty() || !gathering(dst) || scope.record ||
            (hooks && hooks->controlling()))
            return false;
        if (scope.next == 0) return true;  // no record to visit: the pointer stays where it stands
        if (scope.fromTop())
            src.goTop();
        else if (!src.eof() && !src.currentLetThrough())
            src.skip(1);
        if (src.eof()) return true;
        std::uint32_t r = src.recNo();
        if (scope.lastRecno != 0 && r > scope.lastRecno) return true;
        const bool hideDeleted = src.hiddenDeleted();
        DataComponent& data = src.data();
        auto visit = [&] {
            if (!scope.whileBlock.isNil()) whileShape.count();
            if (!scope.forBlock.isNil()) forShape.count();
        };
        prepare(src, dst);
        record_.resize(src.layout().recordLength);
        visit();
        long visited = 1;
        if (stopAt && stopAt(r)) return true;
        done += std::uint32_t(gather(src, src.recordBytes(), r, dst, operation));
        while (!stopped()) {
            // The next visible record, as skipping would find it.
            r = src.nextInNaturalOrder(r);
            if (r == 0) break;
            // Records of the target's layout are read where they are gathered.
            char* to = same_ ? block_.data() + used_ * image_.size() : record_.data();
            data.readRecord(r, to);
            if (to[0] == '*' && hideDeleted) continue;
            if (scope.next >= 0 && visited >= scope.next) break;
            if (scope.lastRecno != 0 && r > scope.lastRecno) break;
            visit();
            ++visited;
            if (stopAt && stopAt(r)) break;
            if (same_) {
                to[0] = carry_ && to[0] == '*' ? '*' : ' ';
                if (failures_) recnos_[used_] = r;
                if (++used_ == capacity_) done += std::uint32_t(flush(src, dst, operation));
            } else {
                done += std::uint32_t(gather(src, record_.data(), r, dst, operation));
            }
        }
        src.goTo(r);
        return true;
    }

    // Appends the records kept by copyRecord() to `dst`; answers how many.
    std::size_t flush(WorkArea& src, WorkArea& dst, const char* operation) {
        if (used_ == 0) return 0;
        std::size_t count = used_;
        used_ = 0;  // also when the append fails: those records are not tried twice
        makeCurrent(dst);
        if (!failures_) {
            if (dst.appendBlock(block_.data(), count) != count) refused(dst, operation);
            finish(src, dst);
            return count;
        }
        const std::uint32_t before = dst.lastRec();
        std::size_t appended = 0;
        try {
            const HoldErrors breaks;
            appended = dst.appendBlock(block_.data(), count);
            if (appended != count) refused(dst, operation);
        } catch (const BreakException& b) {
            passOnRefusedWrite(b);
            // The records stored before the failure stay; the first one not stored failed.
            const std::uint32_t after = dst.lastRec();
            appended = after > before ? std::min<std::size_t>(after - before, count - 1) : 0;
            failed(recnos_[appended], b);
            // Without stopping, the rest of the block is tried record by record, as it would have been.
            for (std::size_t i = appended + 1; i < count && !stopped(); ++i) {
                try {
                    const HoldErrors again;
                    makeCurrent(dst);
                    if (!dst.appendBytes(block_.data() + i * image_.size())) refused(dst, operation);
                    ++appended;
                } catch (const BreakException& b) {
                    passOnRefusedWrite(b);
                    failed(recnos_[i], b);
                }
            }
        }
        finish(src, dst);
        return appended;
    }

  private:
    struct Span {
        std::uint32_t from, to, len;  // offsets in the source and target records, length
    };

    [[noreturn]] static void refused(WorkArea& dst, const char* operation) {
        ErrorRef e = makeError(XPP_ERR_APPENDLOCK, 0, "Auto lock error during APPEND BLANK", operation);
        e->fileName = dst.data().path();
        e->subSystem = "DBFDBE";
        e->canRetry = true;
        raiseFatal(e);
    }

    // A write or creation the system refused (a full disk) is no fault of a record, nor is a memo that the
    // source's memo file holds damaged: it goes to the handler in force as itself, and the copy ends there
    // (the target is as before the record's write).
    static void passOnRefusedWrite(const BreakException& b) {
        const ErrorRef e = b.value().as<Error>();
        if (e && (e->genCode == XPP_ERR_WRITE || e->genCode == XPP_ERR_CREATE || damagedMemoPlace(*e)))
            raiseFatal(e);
    }

    void failed(std::uint32_t recno, const BreakException& b) {
        if (failures_->first && failures_->list->empty()) {
            *failures_->first = {};
            if (const ErrorRef e = b.value().as<Error>()) {
                failures_->first->description = e->description;
                if (e->args.isArray() && !e->args.arr()->empty() && e->args.arr()->front().isString())
                    failures_->first->field = e->args.arr()->front().str();
            }
        }
        failures_->list->push_back(recno);
        if (failures_->stop) failures_->stopped = true;
    }

    bool gathering(const WorkArea& dst) const { return gather_ && !dst.shared(); }

    // Adds the target record for `from` (source record `recno`) to the block; appends the block when it is
    // full.
    std::size_t gather(WorkArea& src, const char* from, std::uint32_t recno, WorkArea& dst,
                       const char* operation) {
        prepare(src, dst);
        compose(from, block_.data() + used_ * image_.size());
        if (failures_) recnos_[used_] = recno;
        if (++used_ < capacity_) return 0;
        return flush(src, dst, operation);
    }

    void finish(WorkArea& src, WorkArea& dst) {
        // An exclusive table needs no record locks; dropping the append's lock keeps the area's lock list
        // short.
        if (!dst.shared()) dst.rUnlock(dst.recNo());
        makeCurrent(src);
    }

    // The fields to copy, the target's blank record and the block, on first use.
    void prepare(const WorkArea& src, WorkArea& dst) {
        if (!image_.empty()) return;
        const std::size_t len = dst.layout().recordLength;
        image_.resize(len);
        dst.data().blankRecord(image_.data());
        for (const Copy& c : map_) {
            Span s{src.field(c.from).offset, dst.field(c.to).offset, dst.field(c.to).len};
            // Fields that follow each other on both sides are copied in one go.
            if (!spans_.empty() && spans_.back().from + spans_.back().len == s.from &&
                spans_.back().to + spans_.back().len == s.to)
                spans_.back().len += s.len;
            else
                spans_.push_back(s);
        }
        // Every byte after the delete flag copied to the same place: the source record is the target's.
        same_ = src.layout().recordLength == len && spans_.size() == 1 && spans_[0].from == 1 &&
                spans_[0].to == 1 && spans_[0].len + 1 == len;
        if (gathering(dst)) {
            capacity_ = std::max<std::size_t>(1, kBlockBytes / len);
            block_.resize(capacity_ * len);
            if (failures_) recnos_.resize(capacity_);
        }
        findNulls(src, dst);
    }

    // The target record for the source record `from`, at `out` (nullptr: in image_).
    void compose(const char* from, char* out) {
        char* to = image_.data();
        if (out) {
            if (!same_) std::memcpy(out, image_.data(), image_.size());
            to = out;
        }
        for (const Span& s : spans_) std::memcpy(to + s.to, from + s.from, s.len);
        carryNulls(from, to);
        to[0] = carry_ && from[0] == '*' ? '*' : ' ';
    }

    // The copied fields that may hold NULL on both sides (Visual FoxPro tables), on first use: a NULL stays
    // NULL. A field that may not hold NULL on the other side takes the bytes the NULL holds.
    void findNulls(const WorkArea& src, const WorkArea& dst) {
        if (nullsFound_) return;
        nullsFound_ = true;
        srcFlags_.nullFlagsOffset = src.layout().nullFlagsOffset;
        srcFlags_.nullFlagsLength = src.layout().nullFlagsLength;
        dstFlags_.nullFlagsOffset = dst.layout().nullFlagsOffset;
        dstFlags_.nullFlagsLength = dst.layout().nullFlagsLength;
        for (const Copy& c : map_)
            if (src.field(c.from).nullBit >= 0 && dst.field(c.to).nullBit >= 0)
                nulls_.push_back({src.field(c.from), dst.field(c.to), c.to});
    }

    // Sets in the target record `to` the NULL bits of the fields NULL in the source record `from`.
    void carryNulls(const char* from, char* to) const {
        for (const NullCarry& n : nulls_)
            if (recordFieldIsNull(srcFlags_, n.from, from)) markFieldNull(dstFlags_, n.to, to);
    }

    void appendByFields(WorkArea& src, WorkArea& dst, const char* operation) {
        values_.clear();
        for (const Copy& c : map_) values_.push_back(c.raw ? Value() : src.fieldGet(c.from));
        for (std::size_t i = 0; i < map_.size(); ++i)
            if (!map_[i].raw && recoding_.applies(src.field(map_[i].from)))
                values_[i] = recodedText(recoding_, dst.field(map_[i].to), values_[i], operation);
        raw_.assign(src.recordBytes(), src.recordBytes() + src.layout().recordLength);
        bool wasDeleted = carry_ && src.deleted();
        makeCurrent(dst);
        // A shared table would hold a blank record from the append until the fields are written back (and
        // keep it so when the program ends in between): the record is put together first and appended
        // whole. A table with autoincrement fields keeps the blank append: its fields are numbered on the
        // blank record and then take the source's numbers.
        if (dst.shared() && !dst.layout().hasAutoIncrement()) {
            appendComposed(src, dst, wasDeleted, operation);
            return;
        }
        if (!dst.append()) refused(dst, operation);
        for (std::size_t i = 0; i < map_.size(); ++i) {
            if (map_[i].raw)
                dst.fieldPutBytes(map_[i].to, raw_.data() + src.field(map_[i].from).offset);
            else
                dst.fieldPut(map_[i].to, values_[i]);
        }
        findNulls(src, dst);
        for (const NullCarry& n : nulls_)
            if (recordFieldIsNull(srcFlags_, n.from, raw_.data())) dst.fieldPutNull(n.toIndex);
        if (wasDeleted) dst.deleteRecord();
    }

    // appendByFields with the record put together before it is appended. A value a field cannot take
    // raises as the field's write would, before anything is appended. Clients hear the field writes too.
    void appendComposed(WorkArea& src, WorkArea& dst, bool wasDeleted, const char* operation) {
        composed_.resize(dst.layout().recordLength);
        dst.data().blankRecord(composed_.data());
        memos_.clear();
        for (std::size_t i = 0; i < map_.size(); ++i) {
            const FieldDesc& f = dst.field(map_[i].to);
            if (map_[i].raw)
                std::memcpy(composed_.data() + f.offset, raw_.data() + src.field(map_[i].from).offset, f.len);
            else if (isMemoField(f))
                memos_.emplace_back(map_[i].to - 1, values_[i].str());  // C, M and V values are text
            else {
                encodeField(f, values_[i], composed_.data() + f.offset);
                markFieldWritten(dst.layout(), f, values_[i], composed_.data());
            }
        }
        findNulls(src, dst);
        carryNulls(raw_.data(), composed_.data());
        const bool markDeleted = wasDeleted && dst.data().keepsDeleteFlag();
        if (markDeleted) composed_[0] = '*';
        if (!dst.appendWhole(composed_.data(), memos_)) refused(dst, operation);
        for (std::size_t i = 0; i < map_.size() + (markDeleted ? 1 : 0); ++i)
            dst.notify(NOTIFY_RECORD_CHANGED);
    }

    struct NullCarry {
        FieldDesc from, to;  // the source's field and the target's
        int toIndex;         // the target's field, from 1
    };

    std::vector<Copy> map_;
    bool carry_;
    bool gather_;
    FailurePolicy* failures_;
    TextRecoding recoding_;
    bool allRaw_ = false;
    std::vector<Span> spans_;            // allRaw_: the fields to copy ...
    std::vector<char> image_;            // ... into the target's blank record
    bool same_ = false;                  // ... which is the source's layout
    std::vector<char> block_;            // room for capacity_ target records, the first used_ gathered ...
    std::vector<std::uint32_t> recnos_;  // ... from these source records (only when failures are listed)
    std::size_t capacity_ = 0, used_ = 0;
    std::vector<char> record_;                        // copyAll(): the source record read last
    std::vector<Value> values_;                       // field by field: the converted values ...
    std::vector<char> raw_;                           // ... and the source record's bytes
    std::vector<char> composed_;                      // appendComposed(): the record ...
    std::vector<std::pair<int, std::string>> memos_;  // ... and its memo values
    bool nullsFound_ = false;
    std::vector<NullCarry> nulls_;     // the fields whose NULL is carried ...
    TableLayout srcFlags_, dstFlags_;  // ... and where the two records keep their NULL bits
};

// Whether the scan of `source` runs no code of the program but counting blocks: conditions absent or always
// true, no filter, no clients, no relation.
bool quietScan(const ScanScope& scope, const ConditionShape& whileShape, const ConditionShape& forShape,
               const WorkArea& source) {
    return (scope.forBlock.isNil() || forShape.alwaysTrue()) &&
           (scope.whileBlock.isNil() || whileShape.alwaysTrue()) && !source.hasFilter() &&
           source.clients().empty() && !source.hasAfterMove();
}

}  // namespace

ImportResult dbImport(std::string_view file, const Value& fields, const Value& forBlock,
                      const Value& whileBlock, const Value& next, const Value& record, const Value& rest,
                      std::string_view engine, ImportResult* progress) {
    WorkArea& target = needArea("DBIMPORT");
    AreaRef targetRef(target);
    ScanScope scope = makeScanScope(forBlock, whileBlock, next, record, rest, "DBIMPORT");
    ImportResult local;
    ImportResult& result = progress ? *progress : local;
    result = ImportResult{};

    AreaSelection keep;
    DefaultEngine defaultEngine(engine);
    OwnedArea owned;
    WorkArea& source = openOwned(owned, file, "ZYIMPORT", true, true, "DBIMPORT");
    WorkArea* dst = targetRef.get();

    std::vector<Copy> map;
    const TextRecoding recoding = textRecoding(source, *dst);
    for (const std::string& name : fieldNames(fields, source, "DBIMPORT")) {
        int from = source.fieldPos(name), to = dst->fieldPos(name);
        if (from == 0 || to == 0) continue;
        if (typeClass(source.field(from).type) != typeClass(dst->field(to).type)) continue;
        map.push_back(
            {from, to,
             sameStorage(source.field(from), dst->field(to)) && !recoding.applies(source.field(from))});
    }
    bool carry = source.data().keepsDeleteFlag() && dst->data().keepsDeleteFlag();
    scope.lastRecno = source.lastRec();
    const ConditionShape whileShape(scope.whileBlock), forShape(scope.forBlock);
    Transfer transfer(std::move(map), carry, quietScan(scope, whileShape, forShape, source), nullptr,
                      recoding);
    auto flush = [&] {
        if (WorkArea* t = targetRef.get())
            result.appended += std::uint32_t(transfer.flush(source, *t, "DBIMPORT"));
    };
    // A record that the source's file holds cut or shifted (a delimited line of another number of fields)
    // would be appended with values where they do not belong: the import stops before it.
    DataComponent& sourceData = source.data();
    auto rejects = [&](std::uint32_t recno) {
        result.rejectedWhy = sourceData.recordFault(recno);
        if (result.rejectedWhy.empty()) return false;
        result.rejected = recno;
        return true;
    };
    {
        // What was copied before an error is written all the same; the error is the one reported.
        const auto flushOnError = undoOnError(flush);
        if (!transfer.copyAll(source, *dst, scope, whileShape, forShape, "DBIMPORT", result.appended,
                              rejects))
            scanArea(source, scope, "DBIMPORT", [&] {
                WorkArea* t = targetRef.get();
                if (!t || rejects(source.recNo())) return ScanStep::Stop;
                result.appended += std::uint32_t(transfer.copyRecord(source, *t, "DBIMPORT"));
                return ScanStep::Next;
            });
    }
    flush();
    owned.close();
    if (WorkArea* t = targetRef.get()) t->notify(NOTIFY_TABLE_CHANGED);
    result.finished = result.rejected == 0;
    return result;
}

namespace {

// The field types only a Visual FoxPro table holds: binary numbers, currency, date-times and varbinary.
// A dBase, Clipper or FoxPro 2 table with such a field is one other programs cannot read.
constexpr std::string_view kVisualFoxProOnly = "IBYT@+Q";

// Whether a new table of `data` made from `source` is a Visual FoxPro table as the source is.
bool keepsVisualFoxPro(const DataEngine& data, WorkArea& source) {
    return data.writesVisualFoxPro() && source.data().visualFoxProVersion() != 0;
}

// The field types a new table of `data` made from `source` stores: a Visual FoxPro source's binary fields
// only in a new Visual FoxPro table; a table of any other kind keeps its own fields as they are.
std::string exportTypes(const DataEngine& data, WorkArea& source) {
    std::string types = data.dataTypes();
    if (keepsVisualFoxPro(data, source) || source.data().visualFoxProVersion() == 0) return types;
    std::erase_if(types, [](char t) { return kVisualFoxProOnly.find(t) != std::string_view::npos; });
    return types;
}

}  // namespace

std::string dbExportTypes(std::string_view engine) {
    WorkArea& source = needArea("DBEXPORT");
    EngineParts parts;
    std::string engineName(engine.empty() ? dbeSetDefault() : std::string(engine));
    if (!resolveEngine(engineName, parts)) raiseBadEngine(engineName, "DBEXPORT");
    DataEngine* data = dataEngine(parts.data);
    if (!data) raiseBadEngine(engineName, "DBEXPORT");
    return exportTypes(*data, source);
}

std::uint32_t dbExport(std::string_view file, const Value& fields, const Value& forBlock,
                       const Value& whileBlock, const Value& next, const Value& record, const Value& rest,
                       std::string_view engine, const ExportOptions& options) {
    WorkArea& source = needArea("DBEXPORT");
    AreaRef sourceRef(source);
    const TableForm sourceForm = dbTableForm();
    ScanScope scope = makeScanScope(forBlock, whileBlock, next, record, rest, "DBEXPORT");
    AreaSelection keep;
    DefaultEngine defaultEngine(engine);

    EngineParts parts;
    std::string engineName = dbeSetDefault();
    if (!resolveEngine(engineName, parts)) raiseBadEngine(engineName, "DBEXPORT");
    DataEngine* data = dataEngine(parts.data);
    if (!data) raiseBadEngine(engineName, "DBEXPORT");
    // A Visual FoxPro source goes into a new Visual FoxPro table where the engine writes one; a table
    // appended to takes what its engine stores.
    const bool appendTo = options.append && fileExists(creationPath(normalizePath(std::string(file))));
    const std::string storable = appendTo ? data->dataTypes() : exportTypes(*data, source);

    auto unknown = [](const Value& arg) {
        ErrorRef e = makeError(XPP_ERR_NOFIELD, 0, "Unknown symbol for database field", "DBEXPORT",
                               Value::array({arg}));
        e->subSystem = "DBFDBE";
        raiseFatal(e);
    };
    std::vector<int> positions = options.positions;
    if (positions.empty()) {
        for (const std::string& name : fieldNames(fields, source, "DBEXPORT")) {
            int from = source.fieldPos(name);
            if (from == 0) unknown(Value(name));
            positions.push_back(from);
        }
    }
    std::vector<Copy> map;
    Array rows;
    for (int from : positions) {
        if (from < 1 || from > source.fCount()) unknown(Value(double(from)));
        const FieldDesc& f = source.field(from);
        if (storable.find(f.type) == std::string::npos) continue;
        map.push_back({from, int(map.size()) + 1, !isMemoField(f) && !f.inRecordVar()});
        rows.push_back(Value::array(
            {Value(f.name), Value(std::string(1, f.type)), Value(double(f.len)), Value(double(f.dec))}));
    }
    if (rows.empty()) {
        ErrorRef e = makeError(XPP_ERR_ARG_VALUE, 0, "No field of the table can be stored by the engine",
                               "DBEXPORT", Value::array({Value(engineName)}));
        e->subSystem = "DBFDBE";
        raiseFatal(e);
    }
    // Only the file of that very name is appended to (appendTo above); a name that differs in letter case
    // is a new file. A new table declares the code page of the text it gets as the source does: the bytes go
    // over as they are. A source that declares nothing leaves the new table's declaration to its engine.
    const CodePageMark mark = source.data().codePageMark();
    const bool declared = mark.headerByte != 0 || mark.cpg.has_value();
    if (!appendTo && keepsVisualFoxPro(*data, source)) {
        TableForm form = sourceForm;
        form.structuralIndex = false;  // the new table has no index file yet
        dbCreate(file, Value::array(std::move(rows)), engineName, form);
    } else if (!appendTo) {
        dbCreate(file, Value::array(std::move(rows)), engineName, declared ? &mark : nullptr);
    }

    OwnedArea owned;
    WorkArea& target = openOwned(owned, file, "ZYEXPORT", false, false, "DBEXPORT", options.alias);
    AreaRef targetRef(target);
    if (appendTo) {
        // The fields of an existing file are written by position: bytes where they are stored alike, else
        // by value (a field the file lacks fails the record).
        for (Copy& c : map)
            c.raw = c.to <= target.fCount() && sameStorage(source.field(c.from), target.field(c.to));
    }
    // Appended to a table of another code page, the text is converted; a new table declares the source's.
    const TextRecoding recoding = textRecoding(source, target);
    for (Copy& c : map) c.raw = c.raw && !recoding.applies(source.field(c.from));
    bool carry = source.data().keepsDeleteFlag() && target.data().keepsDeleteFlag();
    std::uint32_t written = 0;
    WorkArea* src = sourceRef.get();
    const ConditionShape whileShape(scope.whileBlock), forShape(scope.forBlock);
    FailurePolicy failures{options.failed, options.stopOnError, false, options.firstFailure};
    Transfer transfer(std::move(map), carry, quietScan(scope, whileShape, forShape, *src),
                      options.failed ? &failures : nullptr, recoding);
    auto flush = [&] {
        WorkArea* t = targetRef.get();
        if (t && sourceRef.get()) written += std::uint32_t(transfer.flush(*src, *t, "DBEXPORT"));
    };
    // The scan runs the action only while the source is open.
    {
        // What was copied before an error is written all the same; the error is the one reported.
        const auto flushOnError = undoOnError(flush);
        if (!transfer.copyAll(*src, target, scope, whileShape, forShape, "DBEXPORT", written))
            scanArea(*src, scope, "DBEXPORT", [&] {
                WorkArea* t = targetRef.get();
                if (!t) return ScanStep::Stop;
                written += std::uint32_t(transfer.copyRecord(*src, *t, "DBEXPORT"));
                return transfer.stopped() ? ScanStep::Stop : ScanStep::Next;
            });
    }
    flush();
    owned.close();
    return written;
}

}  // namespace xpp
