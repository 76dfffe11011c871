/*
 * Evaluates the key expression of a new order over the records of a work area and packs the
 * results into fixed-size entries ready for sorting. The first record settles type and width, and
 * later values must have that type. Record r goes to slot r - 1 on each route, whether worker
 * threads, a direct read of record bytes or the area itself evaluates it, so different records
 * never share a slot. The vector `in` marks the slots that count, and closing the gaps comes last,
 * once no more slots are written.
 */
#include "platform/dbe/order_list_create_keys.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/dbe/build_workers.h"
#include "platform/dbe/fast_key.h"
#include "platform/dbe/order_access.h"
#include "platform/dbe/order_sorter.h"
#include "platform/dbe/parallel_scan.h"
#include "platform/dbe/record_run.h"
#include "platform/dbe/runs_on_workers.h"
#include "platform/dbe/work_area.h"
#include "platform/macro/compile.h"
#include "platform/sys/error.h"
#include "platform/value/counting_block.h"

namespace xpp {

// Does not return to the caller, so code after a failed check may rely on that check.
void raiseCreate(int genCode, const std::string& description, const std::string& file) {
    ErrorRef e = makeError(genCode, 0, description, "ORDCREATE");
    e->subSystem = "DBFDBE";
    e->fileName = file;
    raiseFatal(e);
}

// length_ becomes the key length of the order, while width_ is the bytes the raw value takes here.
// The two differ for numbers and dates.
void RawKeys::start(const Value& v) {
    if (v.isString()) {
        type_ = 'C';
        // The first key fixes the length with its trailing blanks counted, so an empty first key
        // is refused even if later records give longer ones.
        if (v.str().empty() || v.str().size() > 256)
            raiseCreate(XPP_ERR_KEY_LEN, "Invalid length of index key");
        length_ = int(v.str().size());
        width_ = length_;
    } else if (v.isNumber()) {
        type_ = 'N';
        const Number& n = v.numInfo();
        decimals_ = n.len >= 0 ? n.dec : std::max<int>(n.dec, 0);
        // A number without a positive length gets ten places, plus the decimals and their point:
        // length -1 with 2 decimals gives 10 + 3 = 13, with 0 decimals 10.
        length_ = n.len > 0 ? n.len : 10 + (decimals_ > 0 ? decimals_ + 1 : 0);
        width_ = sizeof(double);
    } else if (v.isDate()) {
        type_ = 'D';
        length_ = 8;
        width_ = sizeof(std::int32_t);
    } else if (v.isLogical()) {
        type_ = 'L';
        length_ = 1;
        width_ = 1;
    } else {
        raiseCreate(XPP_ERR_ARG_TYPE, "Key expression does not give an indexable value");
    }
    // The entry size follows the raw width, so a numeric key of length 13 still takes only the
    // eight bytes of a double plus the record number and any filling.
    entry_ = std::size_t(OrderSorter::entryWidth(width_));
}

// REQUIRES: start() has run, as type_, width_ and entry_ decide what is written and where. A value
// of another type than the first key's raises an error.
void RawKeys::put(std::size_t slot, const Value& v, std::uint32_t recno) {
    std::uint8_t* e = entries_.data() + slot * entry_;
    switch (type_) {
        case 'C': {
            if (!v.isString()) raiseCreate(XPP_ERR_ARG_TYPE, "Key expression changes its type");
            const std::string& s = v.str();
            // Text is cut or blank-padded to the width of the first key: with width 5, "AB"
            // becomes "AB   " and "ABCDEFG" becomes "ABCDE".
            std::size_t n = std::min<std::size_t>(s.size(), width_);
            std::memcpy(e, s.data(), n);
            std::memset(e + n, ' ', width_ - n);
            break;
        }
        case 'N': {
            if (!v.isNumber()) raiseCreate(XPP_ERR_ARG_TYPE, "Key expression changes its type");
            double d = v.num();
            std::memcpy(e, &d, sizeof d);
            break;
        }
        case 'D': {
            if (!v.isDate()) raiseCreate(XPP_ERR_ARG_TYPE, "Key expression changes its type");
            std::int32_t jd = v.date().jd;
            std::memcpy(e, &jd, sizeof jd);
            break;
        }
        default:
            if (!v.isLogical()) raiseCreate(XPP_ERR_ARG_TYPE, "Key expression changes its type");
            *e = v.log() ? 'T' : 'F';
    }
    // Value, record number and zero filling together cover the whole entry, so no leftover bytes
    // of the buffer are handed on with it.
    putBe32(e + width_, recno);
    std::memset(e + width_ + 4, 0, entry_ - std::size_t(width_) - 4);
}

// Packs the marked entries to the front in place: marks 1, 0, 1 move slot 2 to slot 1 and leave a
// count of 2. Unmarked slots may never have been written and are not read. Record order survives,
// which matters to a unique order that keeps the first entry of each key.
void RawKeys::keep(const std::vector<unsigned char>& in, std::size_t slots) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < slots; ++i) {
        if (!in[i]) continue;
        if (n != i) std::memmove(entries_.data() + n * entry_, entries_.data() + i * entry_, entry_);
        ++n;
    }
    count_ = n;
}

// Numbers come back with the length and decimals of the first key, whatever picture the record's
// own value had.
Value RawKeys::value(std::size_t i) const {
    const char* p = reinterpret_cast<const char*>(entries_.data()) + i * entry_;
    switch (type_) {
        case 'C':
            return Value(std::string(p, width_));
        case 'N': {
            double d;
            std::memcpy(&d, p, sizeof d);
            return Value::number(d, length_, decimals_);
        }
        case 'D': {
            std::int32_t jd;
            std::memcpy(&jd, p, sizeof jd);
            return Value(Date{jd});
        }
        default:
            return Value(*p == 'T');
    }
}

namespace {

// A worker's part of a build: its own compiled key, FOR condition and fast key over its view.
class CreateKeyTask final : public ScanTask {
  public:
    // The expressions are compiled again from their text, so that no two workers evaluate the same
    // block object.
    CreateKeyTask(const std::string& keyText, const std::string& forText, const WorkArea& view, RawKeys& raw,
                  std::vector<unsigned char>& in)
        : key_(xpp::compile(keyText)),
          cond_(forText.empty() ? nullptr : xpp::compile(forText)),
          fast_(FastKey::make(*key_, view)),
          raw_(raw),
          in_(in) {}
    // The fast key may decline a single record, which then goes through the compiled key. The key
    // is evaluated before the FOR condition, but a record left out is not put, so its key's type
    // is not checked.
    void record(std::size_t, std::uint32_t r, WorkArea& view) override {
        const bool isFast = fast_ && fast_->eval(view, fastValue_);
        if (!isFast) general_ = key_->eval({});
        const Value& k = isFast ? fastValue_ : general_;
        bool keep = true;
        if (cond_) {
            Value c = cond_->eval({});
            if (!c.isLogical()) raiseCreate(XPP_ERR_ARG_TYPE, "FOR condition does not give a logical value");
            keep = c.log();
        }
        if (keep) raw_.put(r - 1, k, r);
        in_[r - 1] = keep;
    }
    // A key written from the fields alone, with no FOR condition, is made from the record's bytes.
    bool readsBytes() const override { return fast_ && !cond_; }
    // Relies on readsBytes(): fast_ is set and there is no condition to test. When the fast key
    // declines, neither the slot nor the mark has been touched.
    bool recordBytes(std::size_t, std::uint32_t r, const char* bytes) override {
        if (!fast_->evalRecord(bytes, fastValue_)) return false;
        raw_.put(r - 1, fastValue_, r);
        in_[r - 1] = 1;
        return true;
    }

  private:
    // key_ must stay declared before fast_, because members are initialized in this order and
    // fast_ is made from *key_.
    BlockRef key_, cond_;
    std::unique_ptr<FastKey> fast_;
    RawKeys& raw_;
    // One byte per record, so workers can mark neighbouring records at the same time; packed bits
    // would share bytes between threads.
    std::vector<unsigned char>& in_;
    Value fastValue_, general_;
};

}  // namespace

// The first record fixes the key's type and width; workers take the rest when the key and the FOR condition
// read nothing but the record.
RawKeys evaluateKeys(WorkArea& area, const Value& keyBlockArg, const Value& keyBlock,
                     const BlockRef& forBlock, const std::string& forText) {
    RawKeys raw;
    CurrentArea current(area);
    const std::uint32_t count = area.lastRec();
    // An empty table still needs a key type and length for the order, so the key is evaluated once
    // on record 0 and no entry is put.
    if (count == 0) {
        area.loadRecord(0);
        raw.start(keyBlock.eval({}));
    }
    const auto* counting =
        keyBlockArg.isBlock() ? dynamic_cast<const CountingBlock*>(keyBlockArg.block().get()) : nullptr;
    // Stays null for a caller's block that is not a counting one. Then there is no fast key and
    // `evaluate` calls the block itself.
    const Block* seen = counting ? counting->inner().get() : nullptr;
    if (!keyBlockArg.isBlock()) seen = keyBlock.block().get();
    const std::unique_ptr<FastKey> fast = seen ? FastKey::make(*seen, area) : nullptr;
    Value fastValue;
    Value general;
    // Entry r - 1 is record r's; `in` marks the records the FOR condition lets in.
    std::vector<unsigned char> in(count);
    auto evaluate = [&](std::uint32_t r) {
        area.loadRecord(r);
        if (counting) counting->count();
        const bool isFast = fast && fast->eval(area, fastValue);
        if (!isFast) general = counting ? counting->inner()->eval({}) : keyBlock.eval({});
        const Value& k = isFast ? fastValue : general;
        // Space for all records is reserved as soon as the entry size is known, even if the FOR
        // condition drops many. Record 1 fixes the type even when it is itself left out.
        if (!raw.started()) {
            raw.start(k);
            raw.reserve(count);
        }
        in[r - 1] = 1;
        if (forBlock) {
            Value c = forBlock->eval({});
            if (!c.isLogical()) raiseCreate(XPP_ERR_ARG_TYPE, "FOR condition does not give a logical value");
            in[r - 1] = c.log();
        }
        if (in[r - 1]) raw.put(r - 1, k, r);
    };
    if (count > 0) evaluate(1);
    const Block& evaluated = counting ? *counting->inner() : *keyBlock.block();
    const int workers = count > 1 ? buildWorkers(count - 1) : 1;
    if (workers > 1 && runsOnWorkers(evaluated, area) && (!forBlock || runsOnWorkers(*forBlock, area))) {
        // Record 1 has already been evaluated here, so type, width and buffer are settled before a
        // worker puts its first entry.
        ParallelScan scan(area, 2, count, workers);
        const std::string keySource = evaluated.text();
        auto make = [&](WorkArea& view) -> std::unique_ptr<ScanTask> {
            return std::make_unique<CreateKeyTask>(keySource, forText, view, raw, in);
        };
        // Workers evaluate the inner key's text and bypass the counting block, so its count is
        // brought up here, one call per record reported.
        scan.run(make, [&](std::uint32_t n) {
            if (counting)
                for (std::uint32_t i = 0; i < n; ++i) counting->count();
        });
        scan.finishHere(evaluate);
    } else if (fast && !forBlock && !counting && count > 1) {
        // A key written from the fields alone is made from the records as the table reads them, past the
        // area's buffer; a record the fast key leaves to the evaluator goes through the area.
        RecordRun run(area.data(), 2, count);
        for (std::uint32_t r = 2; r <= count; ++r) {
            const char* record = run.at(r);
            if (!record || !fast->evalRecord(record, fastValue)) {
                evaluate(r);
                continue;
            }
            in[r - 1] = 1;
            raw.put(r - 1, fastValue, r);
        }
        // The area ends on the last record, as a walk through it does.
        area.loadRecord(count);
    } else {
        for (std::uint32_t r = 2; r <= count; ++r) evaluate(r);
    }
    raw.keep(in, count);
    return raw;
}

}  // namespace xpp
