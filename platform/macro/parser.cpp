/*
 * Turns the text of an expression into a tree of nodes held by a Program, using recursive descent
 * over a token list made up front. There is one method per precedence level, from assignment down
 * to primaries, and each calls the next tighter level for its operands. Scopes are pushed and
 * popped around block bodies, so a name resolves to a parameter's depth and index while parsing.
 * Syntax errors leave by throwing CompileError, and both nesting and tree height are limited.
 */
#include "platform/macro/parser.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/macro/field_nodes.h"
#include "platform/macro/function_registry.h"
#include "platform/macro/lexer.h"
#include "platform/macro/macro_error.h"
#include "platform/macro/nodes.h"

namespace xpp::macro {

namespace {

struct Scope {
    // A name's position here is its slot index in the block's locals.
    std::vector<std::string> params;  // upper case
};

// Serves one parse only: the token position moves forward and is never reset.
class Parser {
  public:
    Parser(std::string_view text, Program& program) : text_(text), prog_(program), toks_(tokenize(text)) {}

    ParseResult top() {
        // Empty text, or text without tokens, is refused here with an empty error text.
        if (peek().kind == Tok::End) fail(peek(), "");
        auto* code = newBlock(0, text_);
        // The top level gets a scope without parameters, so scope depth matches the level of
        // locals that BlockNode captures at run time.
        scopes_.push_back({});
        Node* body = list(Tok::End);
        scopes_.pop_back();
        expect(Tok::End);
        // When the whole text is one block literal, even in parentheses, its own code is returned
        // and the second member is true. The wrapper made above stays in the program without a
        // body.
        if (auto* b = dynamic_cast<BlockNode*>(body)) return {const_cast<BlockCode*>(b->code()), true};
        code->body = body;
        return {code, false};
    }

  private:
    // Counts nesting for the life of a recursive step.
    struct Nest {
        Parser& p;
        explicit Nest(Parser& parser, const Token& at) : p(parser) {
            // If this throws, the destructor does not run and the count stays raised; the
            // exception ends the parse, so the count is not used again.
            if (++p.nesting_ > kMaxNesting) p.fail(at, "nesting");
        }
        ~Nest() { --p.nesting_; }
    };

    // Reading past the end gives the last token again, so lookahead needs no bounds test. The
    // token list must not be empty.
    const Token& peek(std::size_t ahead = 0) const { return toks_[std::min(pos_ + ahead, toks_.size() - 1)]; }
    // Stays on the last token once it is reached. The returned reference remains valid because
    // toks_ does not change after construction, which lets callers keep operator tokens for later
    // errors.
    const Token& next() {
        const Token& t = toks_[pos_];
        if (pos_ + 1 < toks_.size()) ++pos_;
        return t;
    }
    bool accept(Tok k) {
        if (peek().kind != k) return false;
        next();
        return true;
    }
    // Fails at the token found, not at the one wanted, so the reported position is where the text
    // goes wrong.
    const Token& expect(Tok k) {
        if (peek().kind != k) fail(peek(), peek().text);
        return next();
    }
    [[noreturn]] void fail(const Token& at, std::string_view what, int genCode = XPP_ERR_SYNTAX) const {
        throw CompileError{genCode, at.pos, std::string(what)};
    }

    // The vector holds unique_ptrs, so the returned address survives later growth; BlockNode keeps
    // it while further blocks are added.
    BlockCode* newBlock(int params, std::string_view text) {
        auto b = std::make_unique<BlockCode>();
        b->params = params;
        b->text = std::string(text);
        prog_.blocks.push_back(std::move(b));
        return prog_.blocks.back().get();
    }

    // Sets a new node's height from its children and refuses trees beyond kMaxHeight.
    template <class T>
    T* track(T* n, std::initializer_list<const Node*> kids, const Token& at) {
        // Height is limited apart from nesting because operator chains are parsed by loops:
        // 1+1+1+... never nests, yet each + puts the tree so far under a new node, and evaluation
        // recurses through all of them. Null children, such as omitted arguments, are skipped.
        int h = 0;
        for (const Node* k : kids)
            if (k) h = std::max(h, k->height);
        return setHeight(n, h, at);
    }
    template <class T>
    T* track(T* n, const std::vector<Node*>& kids, const Token& at) {
        int h = 0;
        for (const Node* k : kids)
            if (k) h = std::max(h, k->height);
        return setHeight(n, h, at);
    }
    template <class T>
    T* setHeight(T* n, int childHeight, const Token& at) {
        n->height = childHeight + 1;
        if (n->height > kMaxHeight) fail(at, "nesting");
        return n;
    }

    // e1, e2, ... up to (not including) `end`; a single item is returned as it is.
    Node* list(Tok end) {
        std::vector<Node*> items;
        const Token& first = peek();
        items.push_back(expr());
        while (peek().kind != end && accept(Tok::Comma)) items.push_back(expr());
        // Returning the item itself keeps (x) assignable, so (x) := 1 works, and lets top()
        // recognise a lone block literal.
        if (items.size() == 1) return items[0];
        return track(prog_.make<ListNode>(items), items, first);
    }

    Node* expr() {
        const Token& at = peek();
        // Parentheses, arguments, array elements and block bodies all come back through here, so
        // this guards the parser's own stack.
        Nest nest(*this, at);
        Node* left = orExpr();
        if (peek().kind != Tok::Assign) return left;
        const Token& op = next();
        // Tested before the right side is parsed, so the error points at the := sign.
        if (!left->assignable()) fail(op, ":=");
        // Recursion makes assignment group to the right: a := b := 3 assigns b first. The operator
        // levels below loop instead and group to the left.
        Node* right = expr();
        return track(prog_.make<AssignNode>(left, right), {left, right}, op);
    }

    Node* orExpr() {
        Node* l = andExpr();
        while (peek().kind == Tok::Or) {
            const Token& op = next();
            Node* r = andExpr();
            l = track(prog_.make<LogicNode>(false, l, r), {l, r}, op);
        }
        return l;
    }

    Node* andExpr() {
        Node* l = notExpr();
        while (peek().kind == Tok::And) {
            const Token& op = next();
            Node* r = notExpr();
            l = track(prog_.make<LogicNode>(true, l, r), {l, r}, op);
        }
        return l;
    }

    // Binds looser than comparison: .NOT. a = b negates the result of a = b.
    Node* notExpr() {
        if (peek().kind != Tok::Not) return compareExpr();
        const Token& op = next();
        Nest nest(*this, op);
        Node* a = notExpr();
        return track(prog_.make<UnaryNode>(UnOp::Not, a), {a}, op);
    }

    // `op` is written only when the result is true.
    static bool compareOp(Tok k, BinOp& op) {
        switch (k) {
            case Tok::Eq:
                op = BinOp::Eq;
                return true;
            case Tok::EqEq:
                op = BinOp::ExactEq;
                return true;
            case Tok::Ne:
                op = BinOp::Ne;
                return true;
            case Tok::Lt:
                op = BinOp::Lt;
                return true;
            case Tok::Le:
                op = BinOp::Le;
                return true;
            case Tok::Gt:
                op = BinOp::Gt;
                return true;
            case Tok::Ge:
                op = BinOp::Ge;
                return true;
            default:
                return false;
        }
    }

    Node* compareExpr() {
        Node* l = containsExpr();
        BinOp op;
        // Comparisons chain to the left: 1 < 2 = .T. compares the result of 1 < 2 with .T.
        while (compareOp(peek().kind, op)) {
            const Token& at = next();
            Node* r = containsExpr();
            l = track(prog_.make<BinaryNode>(op, l, r), {l, r}, at);
        }
        return l;
    }

    // Sits between comparison and addition: a $ b + c looks for a in the joined text.
    Node* containsExpr() {
        Node* l = addExpr();
        while (peek().kind == Tok::Dollar) {
            const Token& at = next();
            Node* r = addExpr();
            l = track(prog_.make<BinaryNode>(BinOp::Contains, l, r), {l, r}, at);
        }
        return l;
    }

    Node* addExpr() {
        Node* l = mulExpr();
        while (peek().kind == Tok::Plus || peek().kind == Tok::Minus) {
            const Token& at = next();
            Node* r = mulExpr();
            l = track(prog_.make<BinaryNode>(at.kind == Tok::Plus ? BinOp::Add : BinOp::Sub, l, r), {l, r},
                      at);
        }
        return l;
    }

    Node* mulExpr() {
        Node* l = powExpr();
        while (peek().kind == Tok::Star || peek().kind == Tok::Slash || peek().kind == Tok::Percent) {
            const Token& at = next();
            const BinOp op = at.kind == Tok::Star    ? BinOp::Mul
                             : at.kind == Tok::Slash ? BinOp::Div
                                                     : BinOp::Mod;
            Node* r = powExpr();
            l = track(prog_.make<BinaryNode>(op, l, r), {l, r}, at);
        }
        return l;
    }

    // Groups to the left, so 2 ** 3 ** 2 is 8 ** 2 = 64. Signs bind tighter than the power, so -2
    // ** 2 is (-2) ** 2 = 4.
    Node* powExpr() {
        Node* l = unaryExpr();
        while (peek().kind == Tok::Power) {
            const Token& at = next();
            Node* r = unaryExpr();
            l = track(prog_.make<BinaryNode>(BinOp::Pow, l, r), {l, r}, at);
        }
        return l;
    }

    Node* unaryExpr() {
        // The reference still names the operator after next() has moved on.
        const Token& at = peek();
        switch (at.kind) {
            case Tok::Minus:
            case Tok::Plus: {
                next();
                Nest nest(*this, at);
                Node* a = unaryExpr();
                if (at.kind == Tok::Minus) {
                    // A minus before a number is folded into the constant, also when repeated: -
                    // -5 becomes -5 and then 5. Other constants keep a UnaryNode, so a wrong type
                    // is raised when the expression runs, not while it is compiled.
                    if (auto* c = dynamic_cast<ConstNode*>(a)) {
                        Value v = c->eval(dummy_);
                        if (v.isNumber()) return prog_.make<ConstNode>(opNegate(v));
                    }
                    return track(prog_.make<UnaryNode>(UnOp::Negate, a), {a}, at);
                }
                return track(prog_.make<UnaryNode>(UnOp::Plus, a), {a}, at);
            }
            // Reached only when .NOT. follows another operator or sign; at the start of an operand
            // of .AND. or .OR., notExpr has already taken it.
            case Tok::Not: {
                next();
                Nest nest(*this, at);
                Node* a = notOperand();
                return track(prog_.make<UnaryNode>(UnOp::Not, a), {a}, at);
            }
            case Tok::Inc:
            case Tok::Dec: {
                next();
                Nest nest(*this, at);
                Node* a = unaryExpr();
                // Checked on the parsed operand, so ++5 is refused at compile time.
                if (!a->assignable()) fail(at, at.text);
                return track(prog_.make<IncDecNode>(a, at.kind == Tok::Inc, true), {a}, at);
            }
            default:
                return postfixExpr();
        }
    }

    // The operand of a .NOT. met where an operand is expected (a = !b): a comparison, as at its own level.
    Node* notOperand() {
        if (peek().kind == Tok::Not) return notExpr();
        return compareExpr();
    }

    Node* postfixExpr() {
        Node* a = primary();
        while (peek().kind == Tok::Inc || peek().kind == Tok::Dec) {
            const Token& at = next();
            if (!a->assignable()) fail(at, at.text);
            a = track(prog_.make<IncDecNode>(a, at.kind == Tok::Inc, false), {a}, at);
        }
        return a;
    }

    Node* primary() {
        const Token& t = peek();
        switch (t.kind) {
            case Tok::Number:
                next();
                return prog_.make<ConstNode>(
                    Value(Number{t.number, -1, std::int16_t(std::min(t.decimals, 30))}));
            case Tok::String:
                next();
                return prog_.make<ConstNode>(Value(std::string(t.text)));
            case Tok::True:
                next();
                return prog_.make<ConstNode>(Value(true));
            case Tok::False:
                next();
                return prog_.make<ConstNode>(Value(false));
            case Tok::Ident:
                return name();
            case Tok::LParen: {
                next();
                Nest nest(*this, t);
                Node* inner = list(Tok::RParen);
                expect(Tok::RParen);
                // A parenthesised value followed by -> selects a work area instead of being the
                // result, as in (n)->name.
                if (peek().kind == Tok::Arrow) return aliased(AreaRef::computed(inner), inner, t);
                return inner;
            }
            case Tok::LBrace: {
                Nest nest(*this, t);
                // Looks one token past the brace: a pipe means a block. The brace is left for the
                // chosen method, which expects it.
                return peek(1).kind == Tok::Pipe ? blockLiteral() : arrayLiteral();
            }
            default:
                fail(t, t.text);
        }
    }

    // After `area->`: a field name, or a parenthesised expression evaluated in that area.
    Node* aliased(AreaRef area, const Node* areaExpr, const Token& at) {
        expect(Tok::Arrow);
        if (peek().kind == Tok::Ident) {
            const Token& f = next();
            // `areaExpr` is null for an area given by name, and track skips it.
            return track(prog_.make<AliasFieldNode>(std::move(area), std::string(f.text)), {areaExpr}, f);
        }
        const Token& open = expect(Tok::LParen);
        Nest nest(*this, open);
        // Parsed with the current scopes, so block parameters stay visible inside area->( ... ).
        Node* inner = list(Tok::RParen);
        expect(Tok::RParen);
        return track(prog_.make<AliasExprNode>(std::move(area), inner), {areaExpr, inner}, at);
    }

    // The order of the tests decides the meaning: -> and ( come before NIL and the parameters, so
    // a name before a parenthesis is a call even when a parameter has that name.
    Node* name() {
        const Token& t = next();
        const std::string_view n = t.text;
        if (peek().kind == Tok::Arrow) {
            // Goes straight to a field of the current area, so a block parameter of the same name
            // does not hide it.
            if (equalsIgnoreCase(n, "FIELD") || equalsIgnoreCase(n, "_FIELD")) {
                next();
                const Token& f = expect(Tok::Ident);
                return prog_.make<AliasFieldNode>(AreaRef::current(), std::string(f.text));
            }
            return aliased(AreaRef::named(std::string(n)), nullptr, t);
        }
        if (peek().kind == Tok::LParen) return call(t);
        if (equalsIgnoreCase(n, "NIL")) return prog_.make<ConstNode>(Value());
        const std::string key = upperAscii(n);
        // Searches from the innermost scope out, so an inner parameter hides an outer one. In {|a|
        // {|b| a + b}} there are three scopes: b is found in the last, depth 0, and a one further
        // out, depth 1, both at index 0.
        for (std::size_t s = scopes_.size(); s-- > 0;) {
            const auto& ps = scopes_[s].params;
            auto it = std::find(ps.begin(), ps.end(), key);
            if (it != ps.end())
                return prog_.make<LocalNode>(int(scopes_.size() - 1 - s), int(it - ps.begin()));
        }
        // An unknown name is no error here; it is left for the node to resolve when evaluated.
        return prog_.make<IdentNode>(std::string(n));
    }

    Node* call(const Token& nameTok) {
        const Token& open = expect(Tok::LParen);
        Nest nest(*this, open);
        std::vector<Node*> args;
        // f() has no arguments, while f(,2) has two, the first null, and f(1,) also two, the last
        // null.
        if (peek().kind != Tok::RParen) {
            for (;;) {
                const Tok k = peek().kind;
                args.push_back(k == Tok::Comma || k == Tok::RParen ? nullptr : expr());
                if (!accept(Tok::Comma)) break;
            }
        }
        expect(Tok::RParen);
        const std::string_view n = nameTok.text;
        // Handled before any function lookup, since its branches must not be evaluated as ordinary
        // arguments. A registered function named IIF or IF is therefore not reached.
        if (equalsIgnoreCase(n, "IIF") || equalsIgnoreCase(n, "IF")) {
            if (args.size() != 3 || !args[0] || !args[1] || !args[2]) fail(nameTok, n);
            return track(prog_.make<IifNode>(args[0], args[1], args[2]), args, nameTok);
        }
        // Registered functions come before the built-in ones, so an application can replace a
        // built-in by name. The lookup is done once, at compile time.
        if (auto fn = findRegistered(n))
            return track(prog_.make<NativeCallNode>(std::move(fn), args), args, nameTok);
        if (const Builtin* b = findBuiltin(n)) return track(prog_.make<CallNode>(b, args), args, nameTok);
        fail(nameTok, upperAscii(n), XPP_ERR_NOFUNC);
    }

    Node* blockLiteral() {
        const Token& open = expect(Tok::LBrace);
        expect(Tok::Pipe);
        std::vector<std::string> params;
        if (peek().kind != Tok::Pipe) {
            for (;;) {
                const Token& p = expect(Tok::Ident);
                std::string key = upperAscii(p.text);
                // NIL is refused because name() would read it as the constant and never find the
                // parameter. Names are compared in upper case, so {|a, A| ...} is a duplicate.
                if (key == "NIL" || std::find(params.begin(), params.end(), key) != params.end())
                    fail(p, p.text);
                params.push_back(std::move(key));
                if (!accept(Tok::Comma)) break;
            }
        }
        expect(Tok::Pipe);
        // The text is filled in once the closing brace is known.
        BlockCode* code = newBlock(int(params.size()), {});
        scopes_.push_back({std::move(params)});
        // An empty body gives NIL. The body is parsed while the parameters are in scope, and the
        // pop right after it hides them from the rest of the text.
        Node* body = peek().kind == Tok::RBrace ? prog_.make<ConstNode>(Value()) : list(Tok::RBrace);
        scopes_.pop_back();
        const Token& close = expect(Tok::RBrace);
        code->body = body;
        // Includes both braces: for {|x| x+1} at the start of the text, the braces are at 0 and 8,
        // which makes 9 characters.
        code->text = std::string(text_.substr(open.pos, close.pos + 1 - open.pos));
        return track(prog_.make<BlockNode>(code), {body}, open);
    }

    Node* arrayLiteral() {
        const Token& open = expect(Tok::LBrace);
        std::vector<Node*> items;
        if (peek().kind != Tok::RBrace) {
            for (;;) {
                const Tok k = peek().kind;
                // A place without an expression is kept as nullptr, so {1,,3} has three elements
                // and {1,} two, while {} has none.
                items.push_back(k == Tok::Comma || k == Tok::RBrace ? nullptr : expr());
                if (!accept(Tok::Comma)) break;
            }
        }
        expect(Tok::RBrace);
        return track(prog_.make<ArrayNode>(items), items, open);
    }

    // Only a view: the caller's text must stay alive during the parse. Blocks copy the parts they
    // keep.
    std::string_view text_;
    Program& prog_;
    std::vector<Token> toks_;
    std::size_t pos_ = 0;
    // Levels currently open, changed only by Nest.
    int nesting_ = 0;
    std::vector<Scope> scopes_;
    // Passed to ConstNode::eval when folding a minus sign; that node does not read it.
    Frame dummy_;
};

}  // namespace

// Throws CompileError on bad text, and blocks created before the error remain in `program`. The
// returned code points into `program`, which must outlive it.
ParseResult parse(std::string_view text, Program& program) {
    return Parser(text, program).top();
}

}  // namespace xpp::macro
