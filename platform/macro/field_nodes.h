// Nodes that read and write fields through DataAccess: bare names, FIELD->NAME, ALIAS->NAME,
// (alias)->NAME and ALIAS->(expr). A field name is resolved once per opening of an area: the node keeps
// the area's serial and the field's index and looks the name up again only when another opening is asked.
#pragma once

#include <cstdint>
#include <string>

#include "platform/macro/data_access.h"
#include "platform/macro/node.h"

namespace xpp::macro {

// A field name's index in the last area opening it was looked up in (0: no such field there).
class FieldSlot {
  public:
    explicit FieldSlot(std::string name) : name_(std::move(name)) {}
    int index(DataAccess& da, const AreaHandle& a) {
        if (a.area != area_ || a.serial != serial_ || !known_) {
            index_ = da.fieldIndex(a, name_);
            area_ = a.area;
            serial_ = a.serial;
            known_ = true;
        }
        return index_;
    }
    const std::string& name() const { return name_; }

  private:
    std::string name_;
    void* area_ = nullptr;
    std::uint64_t serial_ = 0;
    int index_ = 0;
    bool known_ = false;
};

// A bare name: a field of the current area, else a public variable; else genCode 65.
class IdentNode final : public Node {
  public:
    explicit IdentNode(std::string name) : field_(std::move(name)) {}
    Value eval(Frame& f) override;
    bool assignable() const override { return true; }
    void assign(Frame& f, const Value& v) override;
    const std::string& name() const { return field_.name(); }

  private:
    FieldSlot field_;
};

// Where an aliased reference looks: a named alias (cached per thread and opening), the current area
// (FIELD->), or an expression giving an alias text or an area number.
class AreaRef {
  public:
    static AreaRef current() { return AreaRef(); }
    static AreaRef named(std::string alias);
    static AreaRef computed(Node* expr);
    // The area, or an empty handle after the handler substituted for a missing alias (66) or, for the
    // current area, for `field` (65); `substitute` is then the handler's answer.
    AreaHandle resolve(DataAccess* da, Frame& f, const std::string& field, Value& substitute);

  private:
    enum class Kind { Current, Named, Computed } kind_ = Kind::Current;
    std::string alias_;
    Node* expr_ = nullptr;
    AreaHandle cached_;
    int thread_ = 0;
};

// ALIAS->NAME, FIELD->NAME, (expr)->NAME: a field of that area only; genCode 65 when there is none,
// 66 when the alias is not in use.
class AliasFieldNode final : public Node {
  public:
    AliasFieldNode(AreaRef area, std::string name) : area_(std::move(area)), field_(std::move(name)) {}
    Value eval(Frame& f) override;
    bool assignable() const override { return true; }
    void assign(Frame& f, const Value& v) override;

  private:
    AreaRef area_;
    FieldSlot field_;
};

// ALIAS->(expr): evaluates expr with that area current, then selects the previous area again.
class AliasExprNode final : public Node {
  public:
    AliasExprNode(AreaRef area, Node* expr) : area_(std::move(area)), expr_(expr) {}
    // REQUIRES: the area reference is not FIELD (the parser never builds FIELD->(expr)).
    Value eval(Frame& f) override;
    void children(std::vector<const Node*>& out) const override { out.push_back(expr_); }

  private:
    AreaRef area_;
    Node* expr_;
};

}  // namespace xpp::macro
