#include "platform/macro/key_shape.h"

#include <cstring>

#include "platform/macro/field_nodes.h"
#include "platform/macro/nodes.h"

namespace xpp {

namespace {

using macro::BinaryNode;
using macro::BinOp;
using macro::CallNode;
using macro::IdentNode;
using macro::Node;

bool collect(const Node* n, std::vector<KeyPart>& parts) {
    if (const auto* b = dynamic_cast<const BinaryNode*>(n))
        return b->op() == BinOp::Add && collect(b->left(), parts) && collect(b->right(), parts);
    if (const auto* i = dynamic_cast<const IdentNode*>(n)) {
        parts.push_back({KeyPart::Kind::Field, i->name()});
        return true;
    }
    if (const auto* c = dynamic_cast<const CallNode*>(n)) {
        if (c->args().size() != 1) return false;
        const auto* arg = dynamic_cast<const IdentNode*>(c->args()[0]);
        if (!arg) return false;
        const char* name = c->function()->name;
        if (std::strcmp(name, "UPPER") == 0)
            parts.push_back({KeyPart::Kind::Upper, arg->name()});
        else if (std::strcmp(name, "DTOS") == 0)
            parts.push_back({KeyPart::Kind::Dtos, arg->name()});
        else
            return false;
        return true;
    }
    return false;
}

}  // namespace

std::vector<KeyPart> keyShape(const Block& block) {
    const auto* compiled = dynamic_cast<const macro::CompiledBlock*>(&block);
    if (!compiled || !compiled->code()->body) return {};
    std::vector<KeyPart> parts;
    if (!collect(compiled->code()->body, parts)) return {};
    return parts;
}

}  // namespace xpp
