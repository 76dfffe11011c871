#include "platform/sys/error.h"

#include <mutex>

#include "platform/sys/thread_id.h"
#include "platform/value/convert.h"

namespace xpp {

namespace {
// Program-wide: the handler new threads start with, set once at start-up.
std::mutex gDefaultMutex;
Value gDefaultBlock;

struct ThreadHandler {
    bool own = false;
    Value block;
};
thread_local ThreadHandler tHandler;

Value currentBlock() {
    if (tHandler.own) return tHandler.block;
    std::lock_guard lock(gDefaultMutex);
    return gDefaultBlock;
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

Value errorBlock() {
    return currentBlock();
}

Value errorBlock(Value newBlock) {
    Value old = currentBlock();
    tHandler.own = true;
    tHandler.block = std::move(newBlock);
    return old;
}

ScopedErrorBlock::ScopedErrorBlock(Value block) : own_(tHandler.own) {
    if (own_) previous_ = std::move(tHandler.block);
    tHandler.own = true;
    tHandler.block = std::move(block);
}

ScopedErrorBlock::~ScopedErrorBlock() {
    tHandler.own = own_;
    tHandler.block = std::move(previous_);
}

void setDefaultErrorBlock(Value block) {
    std::lock_guard lock(gDefaultMutex);
    gDefaultBlock = std::move(block);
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
