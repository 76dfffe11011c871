/*
 * Writes a run-time error to a log file by redirecting the thread's console-style output to it.
 * ErrorLog takes the call stack, saves the output settings, opens the first usable log name,
 * writes the entries, switches the file off, tells the user and puts the settings back. The
 * entries go through the same output functions as ordinary console text, so the settings decide
 * where each line lands and their order matters.
 */
#include "app/common/error_log_file.h"

#include <string>
#include <vector>

#include "app/common/app_type.h"
#include "app/common/call_stack.h"
#include "app/common/utilities.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/msg_box.h"
#include "platform/sys/app_info.h"
#include "platform/sys/error.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/hold_errors.h"
#include "platform/sys/os_error.h"
#include "platform/sys/program_exit.h"
#include "platform/sys/settings.h"
#include "platform/sys/tone.h"
#include "platform/value/convert.h"
#include "platform/value/date.h"
#include "platform/value/text.h"

namespace zy {

namespace {

using xpp::Value;

// Starts a new line before its values, so a line stays open for continueEntry until the next
// entry.
void entry(std::initializer_list<Value> values) {
    const std::vector<Value> args(values);
    xpp::qout(args);
}

// Adds to the line that the last entry began, without a line break.
void continueEntry(std::initializer_list<Value> values) {
    const std::vector<Value> args(values);
    xpp::qqout(args);
}

// Tells the user about the log: a message box in a GUI application, else a
// tone, a console line and, with the console off, the standard error stream.
void report(const std::string& text) {
    if (AppType() == kAppTypeGui) {
        xpp::msgBox(text);
        return;
    }
    xpp::tone(660, 5);
    entry({Value(text)});
    if (!xpp::set(xpp::SET_CONSOLE).log()) xpp::outErr("\n\r" + text);
}

bool appWindowIsTextMode() {
    const auto window = xpp::setAppWindow();
    // Without an application window this is false, and the log is written with the console off.
    return window && window->isDerivedFrom("XbpCrt");
}

// Makes XPPERROR.LOG, else the first of XPPERROR.001 to .999 that opens, the
// alternate file, created anew, with alternate output on; the name, or "" when
// none opens (`osCode` then tells why the last one did not). Errors break into
// this function only.
std::string openLogFile(int& osCode) {
    const xpp::HoldErrors breaks;
    std::string name;
    for (int counter = 0; counter <= 999; ++counter) {
        // Counter 0 gives XPPERROR.LOG and 7 gives XPPERROR.007.
        const std::string candidate =
            "XPPERROR." + (counter == 0 ? std::string("LOG") : xpp::padl(Ntrim(Value(counter)), 3, '0'));
        try {
            xpp::set(xpp::SET_ALTFILE, Value(candidate), false);
            xpp::set(xpp::SET_ALTERNATE, Value(true));
            // Reached only when both settings went through, so a name that failed halfway is not
            // returned.
            name = candidate;
            break;
        } catch (const xpp::BreakException& b) {
            // Each failure overwrites the code, so the last one stays. After a success it may
            // still hold an earlier failure's code, so it has meaning only when the name is empty.
            if (const auto e = b.value().as<xpp::Error>()) osCode = e->osCode;
        }
    }
    return name;
}

// Where the log would have gone, why it could not, and what to do.
std::string unopenedLogText(int osCode) {
    const std::string folder = xpp::currentDirectory();
    return "Unable to open error log file " + folder +
           "XPPERROR.LOG, nor XPPERROR.001 to XPPERROR.999 there (" +
           (osCode != 0 ? xpp::osErrorText(osCode) : std::string("refused")) +
           ").\nThe log of this error is lost. Make the folder " + folder +
           " writable for you to keep the logs of run-time errors.";
}

std::string dashes() {
    return std::string(kErrorLogDashes, '-');
}

void writeEntries(const xpp::Error& oError, const std::vector<CallLevel>& stack) {
    entry({Value(dashes())});
    entry({Value("ERROR LOG of \"" + xpp::appName(true) + "\" Date:"), Value(xpp::today()),
           Value(xpp::timeText())});
    entry({});
    entry({Value("Xbase++ version     :"), Value(xpp::version() + "." + xpp::version(3))});
    entry({Value("Operating system    :"), Value(xpp::os())});
    entry({Value(dashes())});
    entry({Value("oError:args         :")});
    // Arguments that are not an array are logged as a single NIL line; an empty array logs nothing
    // below the heading.
    if (oError.args.isArray()) {
        for (const Value& arg : *oError.args.arr()) {
            entry({Value(xpp::space(9)), Value("-> VALTYPE:"), Value(std::string(1, arg.valtype()))});
            // An object is named by its class only; other values are written out as text.
            if (arg.isObject()) {
                continueEntry({Value(" CLASS:"), Value(arg.obj()->className())});
            } else {
                continueEntry({Value(" VALUE:"), Value(xpp::var2char(arg))});
            }
        }
    } else {
        entry({Value(xpp::space(10)), Value("-> NIL")});
    }
    entry({Value("oError:canDefault   :"), Value(oError.canDefault)});
    entry({Value("oError:canRetry     :"), Value(oError.canRetry)});
    entry({Value("oError:canSubstitute:"), Value(oError.canSubstitute)});
    entry({Value("oError:cargo        :"), oError.cargo});
    entry({Value("oError:description  :"), Value(oError.description)});
    entry({Value("oError:filename     :"), Value(oError.fileName)});
    entry({Value("oError:genCode      :"), Value(oError.genCode)});
    entry({Value("oError:operation    :"), Value(oError.operation)});
    entry({Value("oError:osCode       :"), Value(oError.osCode)});
    entry({Value("oError:severity     :"), Value(oError.severity)});
    entry({Value("oError:subCode      :"), Value(oError.subCode)});
    entry({Value("oError:subSystem    :"), Value(oError.subSystem)});
    entry({Value("oError:thread       :"), Value(oError.thread)});
    entry({Value("oError:tries        :"), Value(oError.tries)});
    entry({Value(dashes())});
    entry({Value("CALLSTACK:")});
    entry({Value(dashes())});
    for (const auto& level : stack) {
        entry({Value("Called from"), Value(xpp::rtrim(level.name) + "(" + Ntrim(Value(level.line)) + ")")});
    }
    entry({});
}

}  // namespace

void ErrorLog(const xpp::Error& oError, int nStackStart) {
    // The name has to match this function's qualified name: CallStack searches for it, and if it
    // found none it would count `nStackStart` from the innermost frame instead.
    const std::vector<CallLevel> stack = CallStack("zy::ErrorLog", nStackStart);

    const Value printer = xpp::set(xpp::SET_PRINTER);
    const Value console = xpp::set(xpp::SET_CONSOLE);
    const Value altFile = xpp::set(xpp::SET_ALTFILE);
    const Value alternate = xpp::set(xpp::SET_ALTERNATE);
    // Reads the old value and switches the setting off in one call, unlike the four above, which
    // are only read here.
    const Value extra = xpp::set(xpp::SET_EXTRA, Value(false));

    xpp::set(xpp::SET_PRINTER, Value(false));
    xpp::set(xpp::SET_CONSOLE, Value(true));
    // The console stays on only for a text-mode window. report reads this setting too: outside a
    // GUI application, console off sends its text to the standard error stream as well.
    if (!appWindowIsTextMode()) xpp::set(xpp::SET_CONSOLE, Value(false));

    int osCode = 0;
    const std::string name = openLogFile(osCode);
    // The program ends in this branch, so the saved settings are not put back.
    if (name.empty()) {
        report(unopenedLogText(osCode));
        xpp::errorLevel(1);
        xpp::quit();
    }

    writeEntries(oError, stack);

    xpp::set(xpp::SET_ALTFILE, Value(""));
    // Has to come before report, whose console line would otherwise land in the log too.
    xpp::set(xpp::SET_ALTERNATE, Value(false));
    report("Error log was written to the file " + name);

    // Restored only after report, which still depends on the console setting chosen above. The
    // file name goes back before the switch that directs output to it.
    xpp::set(xpp::SET_PRINTER, printer);
    xpp::set(xpp::SET_CONSOLE, console);
    xpp::set(xpp::SET_ALTFILE, altFile);
    xpp::set(xpp::SET_ALTERNATE, alternate);
    xpp::set(xpp::SET_EXTRA, extra);
}

}  // namespace zy
