/*
 * Recognises index keys simple enough to be described as a list of parts. keyShape takes the
 * compiled tree out of a block and collect walks it, flattening additions and appending one part
 * for each name or accepted call. The first node that does not fit ends the walk with false, and
 * the whole key then counts as not simple.
 */
#include "platform/macro/key_shape.h"

#include <cstring>

#include "platform/macro/field_nodes.h"
#include "platform/macro/nodes.h"

namespace xpp {

namespace {

using macro::BinaryNode;
using macro::BinOp;
using macro::CallNode;
using macro::ConstNode;
using macro::IdentNode;
using macro::Node;

// A whole-number literal from 0 to 255 (widths and decimals of STR), else -1.
int smallWhole(const Node* n) {
    const auto* k = dynamic_cast<const ConstNode*>(n);
    if (!k || !k->value().isNumber()) return -1;
    const double v = k->value().num();
    // The range test comes first so that the cast to int is defined; the comparison then rejects
    // fractions such as 2.5.
    return v >= 0 && v <= 255 && v == double(int(v)) ? int(v) : -1;
}

// STR(name, len) or STR(name, len, dec).
bool collectStr(const CallNode& c, const std::string& field, std::vector<KeyPart>& parts) {
    const auto& args = c.args();
    if (args.size() != 2 && args.size() != 3) return false;
    const int len = smallWhole(args[1]);
    const int dec = args.size() == 3 ? smallWhole(args[2]) : 0;
    // The -1 from smallWhole fails both tests, so a width or decimals that are not a small literal
    // reject the call.
    if (len < 1 || dec < 0) return false;
    parts.push_back({KeyPart::Kind::Str, field, len, dec});
    return true;
}

bool collect(const Node* n, std::vector<KeyPart>& parts) {
    if (const auto* b = dynamic_cast<const BinaryNode*>(n))
        return b->op() == BinOp::Add && collect(b->left(), parts) && collect(b->right(), parts);
    if (const auto* i = dynamic_cast<const IdentNode*>(n)) {
        parts.push_back({KeyPart::Kind::Field, i->name()});
        return true;
    }
    if (const auto* c = dynamic_cast<const CallNode*>(n)) {
        if (c->args().empty()) return false;
        const auto* arg = dynamic_cast<const IdentNode*>(c->args()[0]);
        if (!arg) return false;
        const char* name = c->function()->name;
        if (std::strcmp(name, "STR") == 0) return collectStr(*c, arg->name(), parts);
        // STR was dealt with above because it takes two or three arguments; the calls below must
        // have exactly one.
        if (c->args().size() != 1) return false;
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
    // A failed walk may already have appended parts, so the partial list is dropped rather than
    // returned.
    if (!collect(compiled->code()->body, parts)) return {};
    return parts;
}

}  // namespace xpp
