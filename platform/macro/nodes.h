// The node kinds of compiled expressions (fields and aliases are in field_nodes.h).
#pragma once

#include <memory>
#include <vector>

#include "platform/macro/compile.h"
#include "platform/macro/functions.h"
#include "platform/macro/node.h"
#include "platform/macro/operators.h"

namespace xpp::macro {

// A fixed value that ignores the frame, which is why the parser can evaluate it with a dummy Frame
// when it folds a minus sign.
class ConstNode final : public Node {
  public:
    explicit ConstNode(Value v) : v_(std::move(v)) {}
    Value eval(Frame&) override { return v_; }
    const Value& value() const { return v_; }

  private:
    Value v_;
};

// A block parameter: `depth` 0 is the innermost block, 1 the block around it, ...
class LocalNode final : public Node {
  public:
    LocalNode(int depth, int index) : depth_(depth), index_(index) {}
    Value eval(Frame& f) override { return slot(f); }
    // The parser asks this before it builds an assignment or an increment, so a wrong target is
    // refused at compile time.
    bool assignable() const override { return true; }
    // At depth 0 this writes the running call's slot; at greater depths it writes the block's
    // captured copy.
    void assign(Frame& f, const Value& v) override { slot(f) = v; }

  private:
    Value& slot(Frame& f) const;
    int depth_;
    int index_;
};

// e1, e2, ...: evaluates all, gives the last value.
class ListNode final : public Node {
  public:
    explicit ListNode(std::vector<Node*> items) : items_(std::move(items)) {}
    Value eval(Frame& f) override;
    // Items are inserted without a null test because the parser's list puts a real expression in
    // every place.
    void children(std::vector<const Node*>& out) const override {
        out.insert(out.end(), items_.begin(), items_.end());
    }

  private:
    std::vector<Node*> items_;
};

// Evaluates its elements from left to right into a new array on each evaluation, so two
// evaluations never share one array.
class ArrayNode final : public Node {
  public:
    explicit ArrayNode(std::vector<Node*> items) : items_(std::move(items)) {}
    Value eval(Frame& f) override;
    void children(std::vector<const Node*>& out) const override {
        // Empty elements have no node, so a caller sees fewer children than the array has
        // elements.
        for (Node* n : items_)
            if (n) out.push_back(n);
    }

  private:
    std::vector<Node*> items_;  // nullptr: an empty element (NIL)
};

// A block literal: each evaluation makes a block over the current invocation's parameters.
class BlockNode final : public Node {
  public:
    explicit BlockNode(const BlockCode* code) : code_(code) {}
    Value eval(Frame& f) override;
    // The block's body is not among the children here; code inspecting the tree reaches it through
    // this pointer.
    const BlockCode* code() const { return code_; }

  private:
    const BlockCode* code_;
};

// Only the chosen branch is evaluated, so IIF(x = 0, 0, 1 / x) does not divide by zero. All three
// nodes must be present, which the parser checks.
class IifNode final : public Node {
  public:
    IifNode(Node* c, Node* a, Node* b) : c_(c), a_(a), b_(b) {}
    Value eval(Frame& f) override;
    void children(std::vector<const Node*>& out) const override { out.insert(out.end(), {c_, a_, b_}); }

  private:
    Node* c_;
    Node* a_;
    Node* b_;
};

// .AND. (isAnd) and .OR., short-circuit.
class LogicNode final : public Node {
  public:
    LogicNode(bool isAnd, Node* l, Node* r) : isAnd_(isAnd), l_(l), r_(r) {}
    Value eval(Frame& f) override;
    void children(std::vector<const Node*>& out) const override { out.insert(out.end(), {l_, r_}); }

  private:
    // Also the left value that lets evaluation go on: .T. for .AND., .F. for .OR.
    bool isAnd_;
    Node* l_;
    Node* r_;
};

// UnaryNode::eval handles Not in its default case, so a new operator needs a case of its own
// there.
enum class UnOp { Negate, Plus, Not };

class UnaryNode final : public Node {
  public:
    UnaryNode(UnOp op, Node* a) : op_(op), a_(a) {}
    Value eval(Frame& f) override;
    void children(std::vector<const Node*>& out) const override { out.push_back(a_); }

  private:
    UnOp op_;
    Node* a_;
};

// Ge is the default case in BinaryNode::eval; a value added without its own case would compare as
// >=.
enum class BinOp { Add, Sub, Mul, Div, Mod, Pow, Contains, Eq, ExactEq, Ne, Lt, Le, Gt, Ge };

class BinaryNode final : public Node {
  public:
    BinaryNode(BinOp op, Node* l, Node* r) : op_(op), l_(l), r_(r) {}
    Value eval(Frame& f) override;
    void children(std::vector<const Node*>& out) const override { out.insert(out.end(), {l_, r_}); }
    BinOp op() const { return op_; }
    const Node* left() const { return l_; }
    const Node* right() const { return r_; }

  private:
    BinOp op_;
    Node* l_;
    Node* r_;
};

// Gives the assigned value as its result, so a := b := 3 sets both. The target is written without
// being evaluated first.
class AssignNode final : public Node {
  public:
    AssignNode(Node* target, Node* value) : target_(target), value_(value) {}
    Value eval(Frame& f) override;
    void children(std::vector<const Node*>& out) const override { out.insert(out.end(), {target_, value_}); }

  private:
    Node* target_;
    Node* value_;
};

// ++x, --x (prefix) and x++, x-- (postfix).
class IncDecNode final : public Node {
  public:
    IncDecNode(Node* target, bool increment, bool prefix)
        : target_(target), inc_(increment), prefix_(prefix) {}
    Value eval(Frame& f) override;
    void children(std::vector<const Node*>& out) const override { out.push_back(target_); }

  private:
    // Evaluated once and then assigned once, so it must be an assignable node.
    Node* target_;
    bool inc_;
    bool prefix_;
};

// A call of a library function; the arguments are evaluated into a buffer on the stack.
class CallNode final : public Node {
  public:
    CallNode(const Builtin* fn, std::vector<Node*> args) : fn_(fn), args_(std::move(args)) {}
    Value eval(Frame& f) override;
    void children(std::vector<const Node*>& out) const override {
        for (Node* n : args_)
            if (n) out.push_back(n);
    }
    const Builtin* function() const { return fn_; }
    // Positions match the call as written, with nullptr for omitted arguments, unlike children(),
    // which leaves those out.
    const std::vector<Node*>& args() const { return args_; }

  private:
    // Not owned; the function entry must outlive the node.
    const Builtin* fn_;
    std::vector<Node*> args_;  // nullptr: an omitted argument (NIL)
};

// A call of a function the application registered.
class NativeCallNode final : public Node {
  public:
    NativeCallNode(std::shared_ptr<const NativeFunction> fn, std::vector<Node*> args)
        : fn_(std::move(fn)), args_(std::move(args)) {}
    Value eval(Frame& f) override;
    void children(std::vector<const Node*>& out) const override {
        for (Node* n : args_)
            if (n) out.push_back(n);
    }

  private:
    // Shared ownership keeps the function alive for as long as the compiled expression can call
    // it.
    std::shared_ptr<const NativeFunction> fn_;
    // nullptr is an omitted argument, which the function receives as NIL.
    std::vector<Node*> args_;
};

}  // namespace xpp::macro
