// What a shared table and its controlling order offer a long walk (a move that passes over many records its
// filter or SET DELETED hides), so that it costs about what it costs over a table held exclusively: the
// order's steps taken in batches under one access of its file, and the records read in blocks kept while the
// walk lasts. The work area asks for them by a cast once a walk has become long, and reads the record the
// walk stops on again as the file holds it then.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xpp {

// Implemented by the order layer.
class OrderStepBatches {
  public:
    // The records that follow `recno` in the controlling order (precede it, unless `forward`) inside its
    // scopes, at most `max` of them, into `out`, taken under one access of the order's file. Answers how
    // many: fewer than `max` only at the end of the order or its scope. REQUIRES: a controlling order.
    virtual std::size_t stepsFrom(std::uint32_t recno, bool forward, std::uint32_t* out, std::size_t max) = 0;

  protected:
    ~OrderStepBatches() = default;
};

// Implemented by tables that read records from their file.
class KeptBlockReads {
  public:
    // On: until it is turned off, a record read out of sequence comes out of a block of records read whole
    // and kept (up to a bound of memory), so that what other programs write meanwhile may not show. Off:
    // records are read as before. The blocks stay for the next long walk until the table is read afresh (its
    // record count read again, as at every move the user makes) or written.
    virtual void keepBlocks(bool on) = 0;
    // The next read of record `recno` reads it from the file.
    virtual void readAfresh(std::uint32_t recno) = 0;

  protected:
    ~KeptBlockReads() = default;
};

}  // namespace xpp
