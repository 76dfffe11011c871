/*
 * Recognises a compiled block whose whole body is one constant node holding logical true, without
 * evaluating it; blocks of other kinds give false.
 */
#include "platform/macro/constant_shape.h"

#include "platform/macro/node.h"
#include "platform/macro/nodes.h"

namespace xpp {

bool constantTrue(const Block& block) {
    const auto* compiled = dynamic_cast<const macro::CompiledBlock*>(&block);
    if (!compiled || !compiled->code()->body) return false;
    const auto* k = dynamic_cast<const macro::ConstNode*>(compiled->code()->body);
    return k && k->value().isLogical() && k->value().log();
}

}  // namespace xpp
