// The keys of a new order before the order exists, evaluated over every record of the table (on several
// threads where the key and FOR condition read nothing but the record), and the error of a failed creation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbe/key_bytes.h"
#include "platform/dbe/large_buffer.h"
#include "platform/value/value.h"

namespace xpp {

class WorkArea;

// Raises the error `genCode` of an order creation ("ORDCREATE", subsystem DBFDBE) for `file`.
[[noreturn]] void raiseCreate(int genCode, const std::string& description, const std::string& file = {});

// The keys of a build before the order exists: fixed-size raw values (text bytes, a double, a day number
// or a logical byte) per record, turned into the order's key bytes once the order is created. Entries are
// laid out as the sorter's (value, record number big-endian, zeros), so character keys, which are already
// the order's key bytes, go to the sorter as they are.
class RawKeys {
  public:
    // Fixes type and width from the first key value. Raises 64/2 for keys that cannot be indexed.
    void start(const Value& v);
    bool started() const { return type_ != 0; }
    // Room for entries at the slots [0, entries).
    void reserve(std::size_t entries) { entries_.reserve(entries * entry_); }
    // The raw bytes of entry i (character keys: already the key).
    std::string_view bytes(std::size_t i) const {
        return std::string_view(reinterpret_cast<const char*>(entries_.data()) + i * entry_, width_);
    }
    char type() const { return type_; }
    int length() const { return length_; }
    int decimals() const { return decimals_; }

    // Writes the entry of record `recno` with key `v` at `slot`. REQUIRES: the slot reserved. Threads may
    // put into different slots at once.
    void put(std::size_t slot, const Value& v, std::uint32_t recno);
    // Of the `slots` slots put, those that `in` marks become the entries, in slot order.
    void keep(const std::vector<unsigned char>& in, std::size_t slots);
    std::size_t size() const { return count_; }
    // The record number of entry i.
    std::uint32_t recno(std::size_t i) const {
        const std::uint8_t* r = entries_.data() + i * entry_ + width_;
        return be32(r);
    }
    // Hands the entries over (the keys are empty afterwards).
    LargeBuffer takeEntries() {
        count_ = 0;
        return std::move(entries_);
    }
    // The key of entry i as a value of the key's type.
    Value value(std::size_t i) const;

  private:
    char type_ = 0;
    int length_ = 0, decimals_ = 0, width_ = 0;
    std::size_t entry_ = 0;  // bytes per entry
    LargeBuffer entries_;
    std::size_t count_ = 0;
};

// The keys of every record of `area`, with the records the FOR condition `forBlock` (compiled from `forText`)
// lets in. `keyBlock` is the key evaluated; `keyBlockArg` the block the caller gave, if any: it is evaluated
// for every record, as the caller may count the calls, but a counting block is seen through (it counts each
// record, and its inner key may be written directly). Raises 64/2 for keys that cannot be indexed and 2 for a
// FOR condition that does not give a logical value.
RawKeys evaluateKeys(WorkArea& area, const Value& keyBlockArg, const Value& keyBlock,
                     const BlockRef& forBlock, const std::string& forText);

}  // namespace xpp
