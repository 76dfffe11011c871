// Opening, creating and closing tables; selecting areas.
#include <algorithm>

#include "platform/dbe/data_engine.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/identifier.h"
#include "platform/dbe/table_path.h"
#include "platform/dbe/table_structure.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/error.h"
#include "platform/sys/path.h"
#include "platform/sys/release_at_end.h"
#include "platform/sys/settings.h"

namespace xpp {

namespace {

[[noreturn]] void raiseAlias(int genCode, std::string_view alias, const char* description) {
    ErrorRef e = makeError(genCode, 0, description, "DBUSEAREA", Value::array({Value(std::string(alias))}));
    e->subSystem = "DBFDBE";
    raiseFatal(e);
}

// Answers a reference that is valid on return, as both an unresolved name and a missing data
// engine raise. The parts are filled for the caller too, because dbUseArea still needs the order
// engine's name.
DataEngine& engineFor(std::string_view requested, EngineParts& parts, const char* operation) {
    std::string name = requested.empty() ? dbeSetDefault() : std::string(requested);
    if (!resolveEngine(name, parts)) raiseBadEngine(name, operation);
    DataEngine* d = dataEngine(parts.data);
    if (!d) raiseBadEngine(name, operation);
    return *d;
}

}  // namespace

// The engine and the form of the alias are checked before any area is touched, so an error in
// either leaves the selection and the open tables as they were. From the select on, the target
// area's former table is given up, even if the open then fails.
bool dbUseArea(bool newArea, std::string_view engine, std::string_view file, std::string_view alias,
               std::optional<bool> shared, bool readOnly) {
    WorkAreas& areas = WorkAreas::forThisThread();
    EngineParts parts;
    DataEngine& data = engineFor(engine, parts, "DBUSEAREA");
    // Two names are kept: the given one with its extension, which supplies the default alias and
    // the area's file name, and the path found from it, which is what gets opened.
    std::string given = withDefaultExtension(nativePath(file), data.tableExtension());
    std::string path = findFile(normalizePath(given));

    // An alias made from the file name has its characters beyond ASCII as "_", as the program makes them.
    std::string a(alias.empty() ? asciiName(fileStem(given)) : alias);
    while (!a.empty() && a.back() == ' ') a.pop_back();
    // An alias taken from the file name must pass as well, so a file whose name is no identifier
    // needs an explicit alias.
    if (!isIdentifier(a)) raiseAlias(XPP_ERR_NOALIAS, a, "Unknown symbol for alias");
    a = upperAscii(a);

    int n = newArea ? areas.lowestFree() : areas.currentNumber();
    // Also covers a current number that is not positive, where there is no area to reuse.
    if (n <= 0) n = areas.lowestFree();
    areas.select(n);
    // Closing must come before the alias check. When CUST is reopened in the area that already
    // holds CUST, its own old alias would otherwise count as in use.
    if (areas.area(n)) areas.close(n);
    if (areas.byAlias(a)) raiseAlias(XPP_ERR_SYMBOL_USED, a, "Symbol is already in use");

    bool isShared;
    if (shared) {
        isShared = *shared;
    } else {
        // Only a logical true means exclusive; a setting of another type leaves the table shared.
        Value ex = set(SET_EXCLUSIVE);
        isShared = !(ex.isLogical() && ex.log());
    }
    bool conflict = false;
    std::unique_ptr<DataComponent> table =
        data.open(path, OpenMode{isShared, readOnly, equalsIgnoreCase(parts.order, "CDXDBE")}, conflict);
    if (!table) {
        areas.setNetErr(true);
        return false;
    }
    // The area is placed before the orders are attached, because the attach function works on the
    // finished area.
    WorkArea& w = areas.place(std::make_unique<WorkArea>(n, a, parts.name, given, std::move(table)));
    areas.setNetErr(false);
    if (!parts.order.empty()) {
        if (OrderAttachFn attach = orderAttach()) {
            bool attached = false;
            {
                // An area whose orders failed to open is not left open.
                const auto close = undoOnError([&areas, n] { areas.close(n); });
                attached = attach(w, parts.order);
            }
            // A false answer is handled like a refused table: area closed, NETERR set, no error
            // raised. The guard above covers only the errors that are thrown.
            if (!attached) {
                areas.close(n);
                areas.setNetErr(true);
                return false;
            }
        }
    }
    // Runs after the orders are attached, so that a controlling order decides which record comes
    // first.
    w.goTop();
    return true;
}

void dbCloseArea() {
    WorkAreas& areas = WorkAreas::forThisThread();
    areas.close(areas.currentNumber());
}

void dbCloseAll() {
    WorkAreas::forThisThread().closeAll();
}

namespace {

// The path of a new table `file` of `data`, refused (70) while a work area of the thread has it open.
std::string creationTarget(std::string_view file, const DataEngine& data) {
    // A new table keeps the name as given: it never lands in a file whose name differs only in letter case.
    std::string path =
        creationPath(normalizePath(withDefaultExtension(nativePath(file), data.tableExtension())));
    for (WorkArea* w : WorkAreas::forThisThread().inUse()) {
        // Compares the paths as exact text, which is why the new name is normalized first.
        if (w->data().path() == path) {
            ErrorRef e =
                makeError(XPP_ERR_CREATE, 0, "File cannot be created (the table is open)", "DBCREATE");
            e->fileName = path;
            e->osCode = 32;
            raiseFatal(e);
        }
    }
    return path;
}

// The match is exact, letter case included.
bool named(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The fields of a Visual FoxPro table made in `form`: each keeps the NULL flag of the form's field of its
// name, and a text field its binary flag; a varbinary field is binary.
std::vector<FieldDesc> visualFoxProFields(const Value& structure, const TableForm& form) {
    std::vector<FieldDesc> fields = validateStructure(structure, {}, true);
    for (FieldDesc& f : fields) {
        // Flags are added to those already set. A nullable Q field gets 0x02 and 0x04, together
        // 0x06; an N field listed as binary does not get 0x04.
        if (named(form.nullable, f.name)) f.flags |= 0x02;
        const bool text = f.type == 'C' || f.type == 'M' || f.type == 'V';
        if (f.type == 'Q' || (text && named(form.binary, f.name))) f.flags |= 0x04;
    }
    return fields;
}

}  // namespace

void dbCreate(std::string_view file, const Value& structure, std::string_view engine,
              const CodePageMark* keep) {
    EngineParts parts;
    DataEngine& data = engineFor(engine, parts, "DBCREATE");
    // The structure is validated before the target is looked at, so a bad row is reported even if
    // the table is also open.
    std::vector<FieldDesc> fields = validateStructure(structure, data.dataTypes());
    data.create(creationTarget(file, data), fields, keep);
}

void dbCreate(std::string_view file, const Value& structure, std::string_view engine, const TableForm& form) {
    EngineParts parts;
    DataEngine& data = engineFor(engine, parts, "DBCREATE");
    // In the plain case only the code page declaration of the form is carried over; its field
    // lists and index flag are not used.
    if (form.visualFoxPro == 0 || !data.writesVisualFoxPro()) {
        dbCreate(file, structure, engine, &form.codePage);
        return;
    }
    const std::vector<FieldDesc> fields = visualFoxProFields(structure, form);
    bool variable = false;
    // The version byte follows the new fields, not the form: C, N and V give 0x32, and once V is
    // dropped, C and N give 0x30.
    for (const FieldDesc& f : fields) variable = variable || f.type == 'V' || f.type == 'Q';
    data.createVisualFoxPro(creationTarget(file, data), fields, variable ? 0x32 : 0x30, form.structuralIndex,
                            &form.codePage);
}

TableForm dbTableForm() {
    TableForm form;
    WorkArea* w = WorkAreas::forThisThread().current();
    if (!w) return form;
    form.codePage = w->data().codePageMark();
    form.visualFoxPro = w->data().visualFoxProVersion();
    // For other tables the lists stay empty and the version 0, which sends dbCreate down its plain
    // path.
    if (form.visualFoxPro == 0) return form;
    form.structuralIndex = w->data().structuralIndex();
    for (const FieldDesc& f : w->layout().fields) {
        // These bits must stay the same as those visualFoxProFields sets, or a copied table would
        // lose its flags.
        if (f.flags & 0x02) form.nullable.push_back(f.name);
        if (f.flags & 0x04) form.binary.push_back(f.name);
    }
    return form;
}

int select() {
    return WorkAreas::forThisThread().currentNumber();
}

int select(std::string_view alias) {
    WorkArea* w = WorkAreas::forThisThread().byAlias(alias);
    return w ? w->number() : 0;
}

void dbSelectArea(int area) {
    WorkAreas::forThisThread().select(area);
}

void dbSelectArea(std::string_view alias) {
    WorkArea* w = WorkAreas::forThisThread().byAlias(alias);
    // Raised before anything is selected, so an unknown alias leaves the current area unchanged.
    if (!w) raiseAlias(XPP_ERR_NOALIAS, alias, "Unknown symbol for alias");
    WorkAreas::forThisThread().select(w->number());
}

std::string alias(int area) {
    WorkAreas& areas = WorkAreas::forThisThread();
    WorkArea* w = areas.area(area == 0 ? areas.currentNumber() : area);
    return w ? w->alias() : std::string();
}

bool used() {
    return WorkAreas::forThisThread().current() != nullptr;
}

// An item with no case answers NIL, just as a missing table does.
Value dbInfo(int item) {
    WorkArea* w = WorkAreas::forThisThread().current();
    if (!w) return {};
    switch (item) {
        case 1:
            return Value(w->fileName());
        case 5:
            return Value(w->shared());
        case 7:
            return Value(w->engineName());
        default:
            return {};
    }
}

int dbCodePage() {
    return tableCodePage(dbCodePageMark());
}

CodePageMark dbCodePageMark() {
    WorkArea* w = WorkAreas::forThisThread().current();
    return w ? w->data().codePageMark() : CodePageMark{};
}

Value dbSession() {
    return {};
}

}  // namespace xpp
