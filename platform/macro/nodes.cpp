/*
 * Evaluates compiled expression trees: a node computes its value from its children against a
 * Frame, which carries the running block's parameter slots, the chain of enclosing environments
 * and the owning program. Evaluating a block literal copies those slots and that chain into a
 * CompiledBlock; evaluating that block later builds a new Frame over its own slots and runs the
 * body. Arithmetic and comparison are left to the operator functions, whose error substitutes flow
 * on as ordinary values.
 */
#include "platform/macro/nodes.h"

#include <new>

#include "platform/macro/macro_error.h"

namespace xpp::macro {

namespace {

// Argument values of one call: on the stack for the usual few (only as many as the call has are
// constructed), on the heap beyond.
class ArgBuffer {
  public:
    // Six arguments still fit inline, a seventh moves all of them to the vector. The destructor
    // and data() must apply the same limit.
    explicit ArgBuffer(std::size_t n) : n_(n) {
        if (n > kInline)
            heap_.resize(n);
        else
            for (std::size_t i = 0; i < n; ++i) new (inline_ + i * sizeof(Value)) Value();
    }
    // Inline values were made with placement new and need explicit destructor calls; the vector
    // destroys its own.
    ~ArgBuffer() {
        if (n_ <= kInline)
            for (std::size_t i = 0; i < n_; ++i) data()[i].~Value();
    }
    ArgBuffer(const ArgBuffer&) = delete;
    ArgBuffer& operator=(const ArgBuffer&) = delete;
    Value* data() { return n_ > kInline ? heap_.data() : std::launder(reinterpret_cast<Value*>(inline_)); }
    std::span<Value> span() { return {data(), n_}; }

  private:
    static constexpr std::size_t kInline = 6;
    std::size_t n_;
    alignas(Value) unsigned char inline_[kInline * sizeof(Value)];
    std::vector<Value> heap_;
};

// A null node is an omitted argument: its slot keeps the default NIL, so later arguments stay in
// position. `buf` must hold nodes.size() values.
void evalArgs(const std::vector<Node*>& nodes, Frame& f, ArgBuffer& buf) {
    Value* out = buf.data();
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i]) out[i] = nodes[i]->eval(f);
}

}  // namespace

void Node::assign(Frame&, const Value&) {
    raiseEval(XPP_ERR_SYNTAX, ":=");
}

// Depth 1 is f.outer itself and each further level follows one parent, so depth 3 takes two steps.
// The depths counted by the parser must match the chain built by BlockNode.
Value& LocalNode::slot(Frame& f) const {
    if (depth_ == 0) return f.locals[index_];
    Env* e = f.outer;
    for (int d = 1; d < depth_; ++d) e = e->parent.get();
    return e->slots[std::size_t(index_)];
}

Value ListNode::eval(Frame& f) {
    Value v;
    for (Node* n : items_) v = n->eval(f);
    return v;
}

Value ArrayNode::eval(Frame& f) {
    Array a;
    a.reserve(items_.size());
    for (Node* n : items_) a.push_back(n ? n->eval(f) : Value());
    return Value::array(std::move(a));
}

namespace {

// Copies every level, so later assignments to the enclosing block's parameters do not reach the
// new block's slots, nor the reverse.
std::shared_ptr<Env> copyChain(const Env* e) {
    if (!e) return nullptr;
    auto c = std::make_shared<Env>();
    c->slots = e->slots;
    c->parent = copyChain(e->parent.get());
    return c;
}

}  // namespace

// The current locals become level 1 of the new block and the old outer chain starts at level 2,
// which is how LocalNode counts.
Value BlockNode::eval(Frame& f) {
    auto env = std::make_shared<Env>();
    env->slots.assign(f.locals, f.locals + f.localCount);
    env->parent = copyChain(f.outer);
    return Value(BlockRef(std::make_shared<CompiledBlock>(*f.program, code_, std::move(env))));
}

Value IifNode::eval(Frame& f) {
    Value c = c_->eval(f);
    if (!c.isLogical()) return operandError("IIF", c);
    return c.log() ? a_->eval(f) : b_->eval(f);
}

// When the left value settles the result, the right side is neither evaluated nor type-checked:
// .F. .AND. 5 gives .F., while .T. .AND. 5 is an operand error.
Value LogicNode::eval(Frame& f) {
    const char* op = isAnd_ ? ".AND." : ".OR.";
    Value l = l_->eval(f);
    if (!l.isLogical()) return operandError(op, l);
    if (l.log() != isAnd_) return l;  // .F. .AND. x, .T. .OR. x
    Value r = r_->eval(f);
    if (!r.isLogical()) return operandError(op, l, r);
    return r;
}

Value UnaryNode::eval(Frame& f) {
    switch (op_) {
        case UnOp::Negate:
            return opNegate(a_->eval(f));
        case UnOp::Plus:
            return opUnaryPlus(a_->eval(f));
        default:
            return opNot(a_->eval(f));
    }
}

Value BinaryNode::eval(Frame& f) {
    Value l = l_->eval(f);
    Value r = r_->eval(f);
    switch (op_) {
        case BinOp::Add:
            // Moving the operands lets opAdd append to the left text's buffer instead of copying
            // it.
            return opAdd(std::move(l), std::move(r));
        case BinOp::Sub:
            return opSub(std::move(l), std::move(r));
        case BinOp::Mul:
            return opMul(l, r);
        case BinOp::Div:
            return opDiv(l, r);
        case BinOp::Mod:
            return opMod(l, r);
        case BinOp::Pow:
            return opPow(l, r);
        case BinOp::Contains:
            return opContains(l, r);
        case BinOp::Eq:
            return opCompare(Cmp::Eq, l, r);
        case BinOp::ExactEq:
            return opCompare(Cmp::ExactEq, l, r);
        case BinOp::Ne:
            return opCompare(Cmp::Ne, l, r);
        case BinOp::Lt:
            return opCompare(Cmp::Lt, l, r);
        case BinOp::Le:
            return opCompare(Cmp::Le, l, r);
        case BinOp::Gt:
            return opCompare(Cmp::Gt, l, r);
        default:
            return opCompare(Cmp::Ge, l, r);
    }
}

Value AssignNode::eval(Frame& f) {
    Value v = value_->eval(f);
    target_->assign(f, v);
    return v;
}

// With x = 5, x++ stores 6 and gives 5, while ++x gives 6. A substitute returned by opAdd or opSub
// is stored like a normal result.
Value IncDecNode::eval(Frame& f) {
    Value old = target_->eval(f);
    Value now = inc_ ? opAdd(old, Value(1)) : opSub(old, Value(1));
    target_->assign(f, now);
    return prefix_ ? now : old;
}

Value CallNode::eval(Frame& f) {
    ArgBuffer buf(args_.size());
    evalArgs(args_, f, buf);
    Args a(fn_->name, buf.span());
    return fn_->fn(a);
}

Value NativeCallNode::eval(Frame& f) {
    ArgBuffer buf(args_.size());
    evalArgs(args_, f, buf);
    const auto s = buf.span();
    return (*fn_)(std::span<const Value>(s.data(), s.size()));
}

CompiledBlock::CompiledBlock(std::shared_ptr<const Program> program, const BlockCode* code,
                             std::shared_ptr<Env> outer)
    : Block(code->text), program_(std::move(program)), code_(code), outer_(std::move(outer)) {}

// Each call has its own slots, so recursive calls do not share parameters. Missing arguments stay
// NIL and surplus ones are ignored. Assignments to outer levels go to outer_ and are still there
// at the next call of the same block.
Value CompiledBlock::eval(std::span<const Value> args) {
    const std::size_t n = std::size_t(code_->params);
    ArgBuffer locals(n);
    Value* slots = locals.data();
    for (std::size_t i = 0; i < n && i < args.size(); ++i) slots[i] = args[i];
    Frame f;
    f.locals = slots;
    f.localCount = n;
    f.outer = outer_.get();
    // A nested block literal copies this shared pointer, which keeps alive the program its code
    // belongs to.
    f.program = &program_;
    return code_->body->eval(f);
}

}  // namespace xpp::macro
