/*
 * Turns a run-time error code into one line of English for message boxes. A constant table pairs
 * codes with texts. The overload that takes a value searches this table and falls back to the bare
 * number; the overload that takes an error object passes its generic code through the first one
 * and then adjusts the wording to the error's OS code. No state is kept between calls, so there is
 * no order of calls to observe.
 */
#include "app/common/error_text.h"

#include <array>
#include <string_view>

#include "app/common/utilities.h"
#include "platform/sys/error.h"

namespace zy {

namespace {

// One row of the table. The array below states its size, which has to follow the rows: one row too
// many does not compile, while one too few is filled up with code 0 and an empty text.
struct CodeText {
    int code;
    // A view that owns nothing. The rows point at string literals, which live as long as the
    // program; a text built at run time would leave the view dangling.
    std::string_view text;
};

// The generic error codes in ascending order.
constexpr std::array<CodeText, 86> kCodeTexts{{
    {0, "No error"},
    {1, "Parameter has a wrong value"},
    {2, "Parameter has a wrong data type"},
    {3, "Missing parameter in function or method call"},
    {4, "Error in array index"},
    {10, "Numeric overflow (number is too large or too small)"},
    {11, "Division by zero"},
    {12, "Invalid numeric value (e.g. 3 % 0 or float number is too large for array index)"},
    {15, "Not enough memory or swapping space available"},
    {16,
     "Stack overflow (e.g. with recursive calls. The stack can be dimensioned during linking with "
     "Link386)."},
    {20, "Syntax error in macro expression"},
    {21, "Function is not declared"},
    {22, "Unknown variable. A variable name identifies neither a PRIVATE nor a PUBLIC variable"},
    {23, "Object has no method with this name"},
    {24,
     "Error in the METHOD..IS definition for a method: the message identifier is already used for "
     "another method and is not allowed for this method"},
    {25,
     "Access to method is not allowed in this context (e.g. if a method is not declared as EXPORTED: it "
     "cannot be called within functions but only within methods)."},
    {26, "Object has no member variable with this name"},
    {27,
     "Error in the VAR..IS definition for a member variable: the message identifier is already used for "
     "another member variable or class name and is not allowed for this member variable"},
    {28, "Access to member variable is not allowed in this context."},
    {29, "Wrong data type for member variable"},
    {30, "Access to instance method not allowed in class object"},
    {31, "Access to instance variable not allowed in class object"},
    {32, "Syntax error within class declaration"},
    {33, "no instances allowed for this class: class contains DEFERRED methods or is destroyed"},
    {34, "Class is already defined"},
    {35, "Call of not implemented DEFERRED method"},
    {36, "Method is FINAL and may not be overloaded"},
    {37, "Class is not defined"},
    {40, "Operating system error: this only occurs if the error cannot be identified otherwise."},
    {41, "Internal data structures corrupted (an unexpected OS error occured)"},
    {42, "XPF file has invalid version number"},
    {43,
     "Attempt to save non persistent data. Data which cannot be made persistent are attempted to be saved "
     "via SAVE TO or Var2Bin()"},
    {50, "DMLB sub-system is not initialized"},
    {51, "Generic error in DMLB framework"},
    {52, "Invalid DLL name for DBE (e.g. the file does not exist or does not have the .DLL extension)"},
    {53, "DBE build name already in use"},
    {54, "DBE build error"},
    {55, "DBE component is defect"},
    {56, "DBE initialization failed"},
    {57, "DBE deinitialization failed"},
    {58, "Operation is not supported by DBE"},
    {59, "DBE private/specific error (error is caused by the DBE producer)"},
    {60, "No default DBE available/defined"},
    {61, "Invalid DBE name (DBE is not loaded or compound DBE is not built)"},
    {62, "Invalid data type for database field"},
    {63, "Length of database field was exceeded"},
    {64, "Invalid length of index key (the NTXDBE supports max 256 characters)"},
    {65, "Unknown symbol for database field"},
    {66, "Unknown symbol for alias"},
    {67, "Symbol is already in use"},
    {68, "No table available/no database open"},
    {69, "No order available/no index open"},
    {70, "File cannot be created"},
    {71, "File cannot be opened"},
    {72, "Error while closing a file"},
    {73, "Error while reading a file"},
    {74, "Error while writing to a file"},
    {75, "Operation requires a file to be exclusively opened"},
    {76, "File lock is required for this operation"},
    {77, "File is opened in read only mode"},
    {78, "Auto lock error during APPEND BLANK"},
    {79, "Record lock failed"},
    {80, "Lost Update error was detected by DMLB (only in auto lock mode of a DBE)"},
    {90, "Workarea does not fit into workspace"},
    {100,
     "Operation is not allowed in this thread (e.g. when a database is opened in thread A it cannot be "
     "closed in thread B)"},
    {101, "Error during printing or spooling"},
    {102, "Method which must be overloaded has not been overloaded"},
    {103,
     "The object being accessed is not registered (Most probably the :init() method has not been "
     "called)."},
    {104,
     "The object (XBP) is in the wrong state to perform the operation (e.g. after :new() only :create() "
     "may be called but not :destroy())"},
    {105,
     "Error while creating an object (XBP) (e.g. a non existing resource ID was assigned to the iVar "
     ":caption )"},
    {130,
     "An invalid matrix was passed to a Gra..() operation (The matrix must be created using "
     "GraInitMatrix())."},
    {133,
     "Application was not linked using /PM:PM-switch. The application was not linked with the correct "
     "link switch."},
    {134, "Printer is not installed or is unavailable"},
    {140, "Function is not supported"},
    {141, "Error with dynamic loaded function"},
    {142, "DLL couldn't be loaded"},
    {143, "DLL was created with an incompatible version"},
    {144, "unsupported calling convention"},
    {145, "DLL must be compiled with /dll:dynamic"},
    {333, "Function was terminated by BREAK()"},
    {334, "Container has the wrong type"},
    {335, "Write lock is not allowed for this string since a read lock has been set already"},
    {336, "Read lock is not allowed for this string since a write lock has been set already"},
    {337, "The limit for string locks has been reached for this container"},
    {338, "String container is not locked"},
    {339, "Handle is invalid or not in the correct state (locked/unlocked)"},
}};

}  // namespace

// Works in three steps: refuse what is not a number, look for the code in the table, and write the
// number alone when no row has it. A known code returns straight from the loop; the other ways out
// go through `result`.
std::string ErrorText(const xpp::Value& nError) {
    std::string result;
    // The try covers the Ntrim calls as well as the type check, so a break raised while the number
    // is written also ends in the empty result.
    try {
        // Stands before the loop because num() is asked there for every row. NIL is no number
        // either and takes this path. The error carries 0, the first code of the table, and the
        // value as its two operands.
        if (!nError.isNumber()) {
            // The comparison of a code with a value of another type: the runtime's type error.
            xpp::raiseFatal(xpp::makeError(xpp::XPP_ERR_ARG_TYPE, 1086, "Parameter has a wrong data type",
                                           "==", xpp::Value::array({xpp::Value(0), nError})));
        }
        // A plain search from the top: the first row with the code wins, so a second row with the
        // same code would never be reached. The ascending order serves the reader, not the search.
        for (const auto& row : kCodeTexts) {
            // For 71 this joins "71", ", " and "File cannot be opened". The number is written from
            // the row's code, not from the caller's value. The view is copied into a string first
            // because a string and a view cannot be joined with +.
            if (nError.num() == row.code) return Ntrim(xpp::Value(row.code)) + ", " + std::string(row.text);
        }
        // Reached only when no row matched: 5 lies in the gap between 4 and 10, so the answer is
        // "5" with no comma or text.
        result = Ntrim(nError);
    } catch (const xpp::BreakException&) {
        // The break stops here and its object is dropped. The caller sees only the empty string,
        // so a message built from it has to cope with having no text.
        result.clear();
    }
    return result;
}

// Wrapping the code in a Value selects the overload above. An error whose code has no row
// therefore gives just its number here too.
std::string ErrorText(const xpp::Error& oError) {
    std::string text = ErrorText(xpp::Value(oError.genCode));
    // With any other OS code the text stays as the table has it, since the claim is then true.
    if (oError.osCode == 0) {
        // No operating-system error came with it: the code's text must not claim one.
        constexpr std::string_view kOsClaim = " (an unexpected OS error occured)";
        // The phrase must match the table's text letter for letter, spelling included; if only one
        // of the two is changed, nothing is found and the claim stays in. Only the row for 41
        // holds it: it is found at position 38, and erasing its 33 characters, leading blank
        // included, leaves "41, Internal data structures corrupted". Every other text passes
        // unchanged.
        if (const auto at = text.find(kOsClaim); at != std::string::npos) text.erase(at, kOsClaim.size());
    }
    return text;
}

}  // namespace zy
