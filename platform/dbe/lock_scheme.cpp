#include "platform/dbe/lock_scheme.h"

namespace xpp {

LockScheme LockScheme::forTable(DbfDialect dialect, const DbfHeader& header, bool cdxOrders) {
    LockScheme s;
    if (cdxOrders)
        s.kind_ = Kind::FoxNew;
    else if (dialect == DbfDialect::Fox)
        s.kind_ = (header.tableFlags & 0x01) || header.vfp() ? Kind::FoxNew : Kind::FoxOld;
    s.headerLength_ = header.headerLength;
    s.recordLength_ = header.layout.recordLength;
    return s;
}

LockRange LockScheme::header() const {
    switch (kind_) {
        case Kind::Clipper:
            return {1000000000ull, 1};
        case Kind::FoxNew:
            return {0x7FFFFFFEull, 1};
        case Kind::FoxOld:
            return {0x40000000ull, 1};
    }
    return {};
}

LockRange LockScheme::record(std::uint32_t recno) const {
    switch (kind_) {
        case Kind::Clipper:
            return {1000000000ull + recno, 1};
        case Kind::FoxNew:
            return {0x7FFFFFFEull - recno, 1};
        case Kind::FoxOld:
            return {0x40000000ull + headerLength_ + std::uint64_t(recno - 1) * recordLength_, 1};
    }
    return {};
}

LockRange LockScheme::file() const {
    switch (kind_) {
        case Kind::Clipper:
            return {1000000001ull, 1000000000ull};
        case Kind::FoxNew:
            return {0x77FFFFFFull, 0x07FFFFFFull};
        case Kind::FoxOld:
            return {0x40000001ull, 0x3FFFFFFDull};
    }
    return {};
}

}  // namespace xpp
