// Table-reading functions of the expression library: they read the calling thread's current work area
// through DataAccess (ALIAS->(RECNO()) reads another area).
#include "platform/macro/data_access.h"
#include "platform/macro/functions.h"

namespace xpp::macro {

namespace {

struct Current {
    DataAccess* da = dataAccess();
    AreaHandle area = da ? da->current() : AreaHandle{};
    explicit operator bool() const { return bool(area); }
};

Value fnRecno(Args&) {
    Current c;
    return Value(c ? double(c.da->recNo(c.area)) : 0.0);
}

Value fnLastrec(Args&) {
    Current c;
    return Value(c ? double(c.da->lastRec(c.area)) : 0.0);
}

Value fnDeleted(Args&) {
    Current c;
    return Value(c ? c.da->deleted(c.area) : false);
}

Value fnEof(Args&) {
    Current c;
    return Value(c ? c.da->eof(c.area) : true);
}

Value fnBof(Args&) {
    Current c;
    return Value(c ? c.da->bof(c.area) : true);
}

Value fnFound(Args&) {
    Current c;
    return Value(c ? c.da->found(c.area) : false);
}

Value fnFcount(Args&) {
    Current c;
    return Value(c ? c.da->fCount(c.area) : 0);
}

// FIELDGET(n): NIL when n is no field of the current area.
Value fnFieldget(Args& a) {
    if (!a.number(0)) return a.error();
    Current c;
    const long n = toLong(a[0].num());
    if (!c || n < 1 || n > c.da->fCount(c.area)) return Value();
    return c.da->fieldGet(c.area, int(n));
}

// FIELDNAME(n): "" when n is no field of the current area.
Value fnFieldname(Args& a) {
    if (!a.number(0)) return a.error();
    Current c;
    const long n = toLong(a[0].num());
    if (!c || n < 1 || n > c.da->fCount(c.area)) return Value("");
    return Value(c.da->fieldName(c.area, int(n)));
}

// ALIAS([n]): the alias of area n or of the current area; "" when not in use.
Value fnAlias(Args& a) {
    double n = 0;
    if (!a.optNumber(0, n)) return a.error();
    DataAccess* da = dataAccess();
    if (!da) return Value("");
    const AreaHandle h = a.given(0) ? da->byNumber(int(toLong(n))) : da->current();
    return Value(h ? da->alias(h) : std::string());
}

// SELECT([alias]): the number of the named area (0 when not in use) or of the current area.
Value fnSelect(Args& a) {
    if (a.given(0) && !a.text(0)) return a.error();
    DataAccess* da = dataAccess();
    if (!da) return Value(0);
    if (!a.given(0)) return Value(da->currentNumber());
    const AreaHandle h = da->byAlias(a[0].str());
    return Value(h ? da->select(h) : 0);
}

Value fnUsed(Args&) {
    return Value(bool(Current()));
}

Value fnDbfilter(Args&) {
    Current c;
    return Value(c ? c.da->filterText(c.area) : std::string());
}

// ORDKEY([n]) and INDEXKEY([n]): the key text of order n, or of the controlling order for 0 or none.
Value fnOrdkey(Args& a) {
    double n = 0;
    if (!a.optNumber(0, n)) return a.error();
    Current c;
    return Value(c ? c.da->orderKey(c.area, int(toLong(n))) : std::string());
}

const Builtin kTable[] = {
    {"ALIAS", fnAlias},      {"BOF", fnBof},         {"DBFILTER", fnDbfilter}, {"DELETED", fnDeleted},
    {"EOF", fnEof},          {"FCOUNT", fnFcount},   {"FIELDGET", fnFieldget}, {"FIELDNAME", fnFieldname},
    {"FOUND", fnFound},      {"INDEXKEY", fnOrdkey}, {"LASTREC", fnLastrec},   {"ORDKEY", fnOrdkey},
    {"RECCOUNT", fnLastrec}, {"RECNO", fnRecno},     {"SELECT", fnSelect},     {"USED", fnUsed},
};

}  // namespace

std::span<const Builtin> tableFunctions() {
    return kTable;
}

}  // namespace xpp::macro
