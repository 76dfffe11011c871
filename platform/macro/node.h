// The compiled form of an expression: a tree of nodes evaluated in a frame of block parameters.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/value/value.h"

namespace xpp::macro {

struct Program;

// The parameters a block made from a nested literal sees of the blocks around it: a copy taken when the
// literal was evaluated (the block's own assignments to them change its copy). Copies, not shared frames,
// so that a block stored in a parameter it captured forms no reference cycle.
struct Env {
    std::vector<Value> slots;
    std::shared_ptr<Env> parent;  // the parameters of the block around that one
};

// What a node sees while it is evaluated.
struct Frame {
    Value* locals = nullptr;  // this block's parameters
    std::size_t localCount = 0;
    Env* outer = nullptr;  // the enclosing blocks' parameters (depth 1, 2, ...)
    const std::shared_ptr<const Program>* program = nullptr;
};

class Node {
  public:
    virtual ~Node() = default;
    virtual Value eval(Frame& f) = 0;
    // Assignable nodes (parameters, fields, ALIAS->FIELD) store `v`.
    virtual bool assignable() const { return false; }
    virtual void assign(Frame& f, const Value& v);
    // The nodes this one evaluates (an omitted argument is left out), for code that inspects an expression.
    virtual void children(std::vector<const Node*>& out) const { (void)out; }
    int height = 1;  // longest path to a leaf, kept by the parser to bound the evaluator's recursion
};

// One block literal (or the whole expression): its parameter count and body.
struct BlockCode {
    int params = 0;
    Node* body = nullptr;
    std::string text;  // source text of the block
};

// Owns every node and block of one compilation; compiled blocks share it.
struct Program {
    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<std::unique_ptr<BlockCode>> blocks;
    template <class T, class... A>
    T* make(A&&... a) {
        auto p = std::make_unique<T>(std::forward<A>(a)...);
        T* raw = p.get();
        nodes.push_back(std::move(p));
        return raw;
    }
};

// A block made from compiled code: the outermost one (outer empty) or one made from a nested literal,
// with its copy of the parameters around it. Evaluated by one thread at a time, as work areas are per thread.
class CompiledBlock final : public Block {
  public:
    CompiledBlock(std::shared_ptr<const Program> program, const BlockCode* code, std::shared_ptr<Env> outer);
    Value eval(std::span<const Value> args) override;
    const BlockCode* code() const { return code_; }

  private:
    std::shared_ptr<const Program> program_;
    const BlockCode* code_;
    std::shared_ptr<Env> outer_;
};

}  // namespace xpp::macro
