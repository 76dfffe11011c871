#include "platform/sys/proc_name.h"

#define BOOST_STACKTRACE_USE_BACKTRACE
#include <boost/stacktrace.hpp>

namespace xpp {

namespace {

// Drops the parameter list, trailing qualifiers, clone suffixes and a template's return type of a
// demangled name: "void ns::f<int>(int) const [clone .constprop.0]" -> "ns::f<int>".
std::string withoutParameters(std::string name) {
    for (size_t clone; (clone = name.rfind(" [clone ")) != std::string::npos && name.back() == ']';)
        name.erase(clone);
    for (const char* suffix : {" const", " volatile", " &&", " &"}) {
        const std::string s(suffix);
        while (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0)
            name.erase(name.size() - s.size());
    }
    if (!name.empty() && name.back() == ')') {
        int depth = 0;
        for (size_t i = name.size(); i-- > 0;) {
            if (name[i] == ')') {
                ++depth;
            } else if (name[i] == '(' && --depth == 0) {
                name.erase(i);
                break;
            }
        }
    }
    // A return type is separated by the last blank outside brackets ("operator new" keeps its blank).
    int depth = 0;
    for (size_t i = name.size(); i-- > 0;) {
        char c = name[i];
        if (c == ')' || c == '>' || c == ']')
            ++depth;
        else if (c == '(' || c == '<' || c == '[')
            --depth;
        else if (c == ' ' && depth == 0) {
            if (name.compare(i + 1, 8, "operator") == 0 ||
                (i >= 8 && name.compare(i - 8, 8, "operator") == 0))
                continue;
            return name.substr(i + 1);
        }
    }
    return name;
}

// A return address points behind the call; the call itself is one byte before it.
boost::stacktrace::frame callSite(const boost::stacktrace::frame& f) {
    if (f.empty()) return f;
    return boost::stacktrace::frame(reinterpret_cast<boost::stacktrace::frame::native_frame_ptr_t>(
        reinterpret_cast<std::uintptr_t>(f.address()) - 1));
}

// The outermost level of a thread: main, or the procedure runner of a thread started through Thread.
bool isOutermost(const std::string& name) {
    return name == "main" || name == "xpp::Thread::run";
}

// The call site `level` calls above the caller of the public function that calls this one. Frames: 0 this
// function, 1 procName/procLine, 2 their caller (level 0). Empty beyond the outermost level.
[[gnu::noinline]] boost::stacktrace::frame frameAt(int level) {
    if (level < 0) return {};
    const std::size_t want = std::size_t(level) + 3;
    boost::stacktrace::stacktrace st(0, want);
    if (st.size() < want) return {};
    for (std::size_t i = 2; i + 1 < want; ++i)
        if (isOutermost(withoutParameters(callSite(st[i]).name()))) return {};
    return callSite(st[want - 1]);
}

}  // namespace

[[gnu::noinline]] std::string procName(int level) {
    auto f = frameAt(level);
    if (f.empty()) return {};
    return withoutParameters(f.name());
}

[[gnu::noinline]] int procLine(int level) {
    auto f = frameAt(level);
    if (f.empty()) return 0;
    return int(f.source_line());
}

}  // namespace xpp
