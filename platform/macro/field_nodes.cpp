/*
 * Evaluates and assigns names that stand for table fields, going through the registered
 * DataAccess. Bare names try the current area first and then the public variables. Aliased nodes
 * first have AreaRef::resolve find the area, then look up the field through their FieldSlot. A
 * failed lookup raises an error, and in eval the handler's substitute becomes the value. Selection
 * restores the current area after an expression has run in another one.
 */
#include "platform/macro/field_nodes.h"

#include "platform/macro/macro_error.h"
#include "platform/macro/publics.h"
#include "platform/sys/thread_id.h"
#include "platform/value/convert.h"
#include "platform/value/text.h"

namespace xpp::macro {

namespace {

Value unknownField(const std::string& name) {
    return raiseEval(XPP_ERR_NOFIELD, name);
}

// The selection before ALIAS->(expr), put back when the object ends.
class Selection {
  public:
    explicit Selection(DataAccess& da) : da_(da), area_(da.current()) {
        // With no area in use there is no handle to keep, so the number is remembered instead and
        // the destructor selects by it.
        if (!area_) number_ = da.currentNumber();
    }
    ~Selection() {
        // An area closed meanwhile has nothing to select again.
        if (area_) {
            if (da_.valid(area_)) da_.setCurrent(area_);
        } else {
            da_.selectNumber(number_);
        }
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

  private:
    DataAccess& da_;
    AreaHandle area_;
    int number_ = 0;
};

}  // namespace

Value IdentNode::eval(Frame&) {
    if (DataAccess* da = dataAccess()) {
        if (const AreaHandle a = da->current()) {
            // Index 0 means the area has no such field, and the search falls through to the
            // publics. A field therefore hides a public variable of the same name.
            if (const int i = field_.index(*da, a)) return da->fieldGet(a, i);
        }
    }
    Value v;
    if (findPublic(field_.name(), v)) return v;
    return unknownField(field_.name());
}

void IdentNode::assign(Frame&, const Value& v) {
    if (DataAccess* da = dataAccess()) {
        if (const AreaHandle a = da->current()) {
            if (const int i = field_.index(*da, a)) return da->fieldPut(a, i, v);
        }
    }
    if (assignPublic(field_.name(), v)) return;
    unknownField(field_.name());
}

AreaRef AreaRef::named(std::string alias) {
    AreaRef r;
    r.kind_ = Kind::Named;
    r.alias_ = std::move(alias);
    return r;
}

AreaRef AreaRef::computed(Node* expr) {
    AreaRef r;
    r.kind_ = Kind::Computed;
    r.expr_ = expr;
    return r;
}

// A handle is returned non-empty only when `da` is set, so callers may dereference `da` once they
// have tested the handle. On failure `substitute` carries the answer.
AreaHandle AreaRef::resolve(DataAccess* da, Frame& f, const std::string& field, Value& substitute) {
    switch (kind_) {
        case Kind::Current:
            if (da) {
                if (AreaHandle a = da->current()) return a;
            }
            substitute = unknownField(field);
            return {};
        case Kind::Named: {
            const int thread = threadId();
            // The cached handle is used only in the thread that looked it up and while that
            // opening lasts. Otherwise the alias is looked up again, so an area closed and
            // reopened gets a fresh handle.
            if (da && cached_ && thread_ == thread && da->valid(cached_)) return cached_;
            cached_ = da ? da->byAlias(alias_) : AreaHandle{};
            thread_ = thread;
            if (!cached_) substitute = raiseEval(XPP_ERR_NOALIAS, alias_);
            return cached_;
        }
        case Kind::Computed: {
            const Value v = expr_->eval(f);
            AreaHandle a;
            if (v.isString()) {
                const std::string name = alltrim(v.str());
                if (da) a = da->byAlias(name);
                if (!a) substitute = raiseEval(XPP_ERR_NOALIAS, name);
            } else if (v.isNumber()) {
                // The range test comes before the conversion because a double outside the range of
                // int must not be converted. The fraction is dropped: 2.7 asks for area 2, while
                // -3, NaN and 1e9 ask for area 0.
                if (da) a = da->byNumber(int(v.num() >= 0 && v.num() < 1e9 ? v.num() : 0));
                if (!a) substitute = raiseEval(XPP_ERR_NOALIAS, var2char(v));
            } else {
                substitute = raiseEval(XPP_ERR_ARG_TYPE, "->", Value::array({v}));
            }
            return a;
        }
    }
    return {};
}

Value AliasFieldNode::eval(Frame& f) {
    DataAccess* da = dataAccess();
    Value sub;
    const AreaHandle a = area_.resolve(da, f, field_.name(), sub);
    if (!a) return sub;
    if (const int i = field_.index(*da, a)) return da->fieldGet(a, i);
    return unknownField(field_.name());
}

void AliasFieldNode::assign(Frame& f, const Value& v) {
    DataAccess* da = dataAccess();
    Value sub;
    const AreaHandle a = area_.resolve(da, f, field_.name(), sub);
    // The error was already raised in resolve; its substitute is not needed here, and nothing is
    // written.
    if (!a) return;
    if (const int i = field_.index(*da, a)) return da->fieldPut(a, i, v);
    unknownField(field_.name());
}

Value AliasExprNode::eval(Frame& f) {
    DataAccess* da = dataAccess();
    Value sub;
    const AreaHandle a = area_.resolve(da, f, std::string(), sub);
    if (!a) return sub;
    // Must be built before setCurrent, since it records the area selected at that moment. Its
    // destructor runs after the result is computed, and also when the evaluation throws.
    const Selection before(*da);
    da->setCurrent(a);
    return expr_->eval(f);
}

}  // namespace xpp::macro
