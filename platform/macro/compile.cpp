/*
 * Turns expression text into code blocks and, where asked, evaluates them at once. Each path
 * starts in compileText, which throws CompileError on text it cannot compile. compile and
 * evalMacro pass that exception to raiseCompileError, which lets the thread's error handler supply
 * a block instead. typeOfExpression answers errors with type codes, and a per-thread counter
 * limits how deep its calls nest.
 */
#include "platform/macro/compile.h"

#include "platform/macro/functions.h"
#include "platform/macro/macro_error.h"
#include "platform/macro/nodes.h"
#include "platform/macro/parser.h"
#include "platform/sys/error.h"
#include "platform/sys/hold_errors.h"
#include "platform/sys/release_at_end.h"

namespace xpp {

namespace {

using namespace macro;

// Nesting of TYPE() evaluations in this thread: a text can build texts that call TYPE again.
thread_local int tTypeDepth = 0;
constexpr int kMaxTypeDepth = 4;

struct Compiled {
    std::shared_ptr<Program> program;
    BlockRef block;
    bool literal = false;
};

// REQUIRES nothing; throws CompileError.
Compiled compileText(std::string_view text) {
    Compiled c;
    c.program = std::make_shared<Program>();
    const ParseResult r = parse(text, *c.program);
    // Only a plain expression takes the whole text as its source; a block literal's code stays as
    // the parser made it.
    if (!r.blockLiteral) r.code->text = std::string(text);
    c.block = std::make_shared<CompiledBlock>(c.program, r.code, nullptr);
    c.literal = r.blockLiteral;
    return c;
}

// Raises the compile error; a block the handler substitutes becomes the result, anything else breaks.
BlockRef raiseCompileError(const CompileError& e, std::string_view text) {
    const std::string source(text);
    // An unknown function is reported by its name, other errors by the whole text. The position is
    // passed one-based: pos 0 becomes 1.
    auto err =
        makeError(e.genCode, 0, genCodeText(e.genCode), e.genCode == XPP_ERR_NOFUNC ? e.operation : source,
                  Value::array({Value(source), Value(double(e.pos + 1)), Value(e.operation)}));
    err->canSubstitute = true;
    const RaiseAnswer a = raise(err);
    if (a.kind == RaiseAnswer::Substitute && a.value.isBlock()) return a.value.block();
    breakWith(Value(err));
}

}  // namespace

BlockRef compile(std::string_view text) {
    try {
        return compileText(text).block;
    } catch (const CompileError& e) {
        return raiseCompileError(e, text);
    }
}

Value evalMacro(std::string_view text) {
    Compiled c;
    try {
        c = compileText(text);
    } catch (const CompileError& e) {
        return Value(raiseCompileError(e, text)).eval({});
    }
    if (c.literal) return Value(c.block);
    return c.block->eval({});
}

namespace macro {

std::string typeOfExpression(std::string_view text) {
    // Calls at depths 0 to 3 go on; a fifth nested call finds 4 and answers without compiling.
    if (tTypeDepth >= kMaxTypeDepth) return "U";
    ++tTypeDepth;
    const ReleaseAtEnd depth([] { --tTypeDepth; });
    Compiled c;
    try {
        c = compileText(text);
    } catch (const CompileError&) {
        return "UE";
    }
    // Tested before the literal check and before evaluation, so a block literal containing such a
    // call also gives "UI".
    for (const auto& n : c.program->nodes)
        if (dynamic_cast<const NativeCallNode*>(n.get())) return "UI";
    if (c.literal) return "B";
    const HoldErrors handler;  // an error of the evaluation breaks to here
    try {
        return std::string(1, c.block->eval({}).valtype());
    } catch (const BreakException&) {
        return "U";
    }
}

}  // namespace macro

}  // namespace xpp
