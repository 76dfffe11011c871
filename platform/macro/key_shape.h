// The shape of simple index key expressions, so that an order can write such keys straight from the record.
#pragma once

#include <string>
#include <vector>

#include "platform/value/value.h"

namespace xpp {

// One operand of a key made of text parts joined with +.
struct KeyPart {
    enum class Kind { Field, Upper, Dtos, Str };  // NAME, UPPER(NAME), DTOS(NAME), STR(NAME,len[,dec])
    Kind kind = Kind::Field;
    std::string field;     // a bare name as written: a field of the current area, else a public variable
    int len = 0, dec = 0;  // Str: the width and decimals written (whole-number literals)
};

// The parts, left to right, when `block` was compiled from an expression made only of bare names,
// UPPER(name), DTOS(name) and STR(name, len [, dec]) with whole-number literals joined with binary +; empty
// for every other block. The caller decides whether the names are fields of the right types (C for Field and
// Upper, D for Dtos, N for Str); only then does writing the parts one after the other give the text the block
// evaluates to.
std::vector<KeyPart> keyShape(const Block& block);

}  // namespace xpp
