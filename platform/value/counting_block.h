// A block that counts its evaluations around another block: each evaluation calls `count`, then answers the
// inner block's value. Whoever evaluates blocks in bulk (an order build) may see through it: call count()
// once per evaluation it stands for and compute the inner block's value by its own faster means.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <utility>

#include "platform/value/value.h"

namespace xpp {

class CountingBlock final : public Block {
  public:
    // REQUIRES: inner is not null.
    CountingBlock(BlockRef inner, std::function<void()> count)
        : Block(inner->text()), inner_(std::move(inner)), count_(std::move(count)) {}
    Value eval(std::span<const Value> args) override {
        count();
        return inner_->eval(args);
    }
    void count() const {
        if (count_) count_();
    }
    const BlockRef& inner() const { return inner_; }

  private:
    BlockRef inner_;
    std::function<void()> count_;
};

// A block value counting around `inner` (see CountingBlock).
inline Value countingBlock(BlockRef inner, std::function<void()> count) {
    return Value(BlockRef(std::make_shared<CountingBlock>(std::move(inner), std::move(count))));
}

}  // namespace xpp
