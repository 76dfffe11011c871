#include "platform/sys/error.h"

#include <mutex>

#include "platform/sys/error_block_ref.h"
#include "platform/sys/lasting.h"
#include "platform/sys/thread_id.h"
#include "platform/value/convert.h"

namespace xpp {

namespace {
// Program-wide: the handler new threads start with, set once at start-up.
std::mutex gDefaultMutex;
Lasting<Value> gDefaultBlock;

struct ThreadHandler {
    bool own = false;
    Value block;
    // While a ScopedErrorBlockRef lives: the block it lent, in force ahead of `own` and `block` (which still
    // hold what was in force before it), and the innermost such scope.
    const Value* lent = nullptr;
    ScopedErrorBlockRef* lender = nullptr;
};
thread_local ThreadHandler tHandler;

Value currentBlock() {
    if (tHandler.lent) return *tHandler.lent;
    if (tHandler.own) return tHandler.block;
    std::lock_guard lock(gDefaultMutex);
    return *gDefaultBlock;
}

// Before the handler is replaced while a lent block is in force: the lending scope keeps what was in force
// before it, and the lent block becomes the thread's own, as a ScopedErrorBlock would have left it.
void settleLent() {
    ThreadHandler& h = tHandler;
    if (!h.lent) return;
    h.lender->keep(h.own, std::move(h.block));
    h.own = true;
    h.block = *h.lent;
    h.lent = nullptr;
}
}  // namespace

ErrorRef makeError(int genCode, int subCode, std::string description, std::string operation, Value args) {
    auto e = std::make_shared<Error>();
    e->genCode = genCode;
    e->subCode = subCode;
    e->description = std::move(description);
    e->operation = std::move(operation);
    e->args = std::move(args);
    e->thread = threadId();
    return e;
}

const char* BreakException::what() const noexcept {
    if (what_.empty()) {
        if (auto err = value_.as<Error>())
            what_ = "break: " + std::to_string(err->genCode) + " " + err->description + " (" +
                    err->operation + ")";
        else
            what_ = "break";
    }
    return what_.c_str();
}

void breakWith(Value v) {
    throw BreakException(std::move(v));
}

void breakTold(Value v) {
    throw BreakException(std::move(v), BreakException::Told::Told);
}

Value errorBlock() {
    return currentBlock();
}

Value errorBlock(Value newBlock) {
    settleLent();
    Value old = currentBlock();
    tHandler.own = true;
    tHandler.block = std::move(newBlock);
    return old;
}

ScopedErrorBlock::ScopedErrorBlock(Value block) : own_(false) {
    settleLent();
    own_ = tHandler.own;
    if (own_) previous_ = std::move(tHandler.block);
    tHandler.own = true;
    tHandler.block = std::move(block);
}

ScopedErrorBlock::~ScopedErrorBlock() {
    tHandler.own = own_;
    tHandler.block = std::move(previous_);
}

ScopedErrorBlockRef::ScopedErrorBlockRef(const Value& block)
    : savedLent_(tHandler.lent), savedLender_(tHandler.lender) {
    tHandler.lent = &block;
    tHandler.lender = this;
}

ScopedErrorBlockRef::~ScopedErrorBlockRef() {
    ThreadHandler& h = tHandler;
    if (kept_) {
        h.own = keptOwn_;
        h.block = std::move(keptBlock_);
    }
    h.lent = savedLent_;
    h.lender = savedLender_;
}

void ScopedErrorBlockRef::keep(bool own, Value block) noexcept {
    kept_ = true;
    keptOwn_ = own;
    keptBlock_ = std::move(block);
}

void setDefaultErrorBlock(Value block) {
    std::lock_guard lock(gDefaultMutex);
    *gDefaultBlock = std::move(block);
}

RaiseAnswer raise(const ErrorRef& err) {
    ++err->tries;
    if (err->thread == 0) err->thread = threadId();
    Value handler = currentBlock();
    if (!handler.isBlock()) breakWith(Value(err));
    Value answer = handler(Value(err));
    if (answer.isLogical()) {
        if (answer.log() && err->canRetry) return {RaiseAnswer::Retry, {}};
        if (!answer.log() && err->canDefault) return {RaiseAnswer::Default, {}};
    } else if (!answer.isNil() && err->canSubstitute) {
        return {RaiseAnswer::Substitute, answer};
    }
    breakWith(Value(err));
}

Value raiseSubstitute(const ErrorRef& err) {
    err->canSubstitute = true;
    RaiseAnswer a = raise(err);
    if (a.kind == RaiseAnswer::Substitute) return a.value;
    breakWith(Value(err));
}

void raiseFatal(const ErrorRef& err) {
    raise(err);
    breakWith(Value(err));
}

}  // namespace xpp
