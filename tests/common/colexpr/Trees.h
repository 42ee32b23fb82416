// Small builders of colour-expression trees and named values for the tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/colexpr/ColexprNode.h"
#include "common/colexpr/Environment.h"
#include "common/functions/builder/SIMFunctionBuilder.h"

namespace vesk::colexpr::trees {

inline colexpr_node ident(const std::string& name) {
  colexpr_node n(Symbol::IDENT);
  n.text = name;
  return n;
}

// The literal goes into value as an int, while names go into text.
inline colexpr_node integer(int v) {
  colexpr_node n(Symbol::INTEGER);
  n.value = v;
  return n;
}

inline colexpr_node real(double v) {
  colexpr_node n(Symbol::DOUBLE);
  n.value = v;
  return n;
}

// A string literal is held in value, not in text, which is what sets it apart from ident with the
// same characters.
inline colexpr_node str(const std::string& v) {
  colexpr_node n(Symbol::STRING);
  n.value = v;
  return n;
}

// The value is whatever the constructor gives the kind, for example 1 for TRUE.
inline colexpr_node leaf(Symbol::TType kind) { return colexpr_node(kind); }

inline colexpr_node op(Symbol::TType kind, std::vector<colexpr_node> children) {
  colexpr_node n(kind);
  n.children = std::move(children);
  return n;
}

// The function name is the node's text and the arguments are its children, so a call without
// arguments is a childless node.
inline colexpr_node call(const std::string& name, std::vector<colexpr_node> args) {
  colexpr_node n = op(Symbol::FUNCTION_CALL, std::move(args));
  n.text = name;
  return n;
}

// Elements may be plain values, ranges, named sets or a predicate after a named set; nothing is
// checked here.
inline colexpr_node set(std::vector<colexpr_node> elements) {
  return op(Symbol::COLORSET_DEFINITION, std::move(elements));
}

inline colexpr_node range(colexpr_node lo, colexpr_node hi) {
  return op(Symbol::SUBRANGE, {std::move(lo), std::move(hi)});
}

inline colexpr_node bin(Symbol::TType kind, colexpr_node a, colexpr_node b) {
  // The operands are moved into the braced list, but the vector then copies them out of it, as
  // initializer list elements are const.
  return op(kind, {std::move(a), std::move(b)});
}

// A named constant of the registry.
inline void constant(environment& env, const std::string& name, int value) {
  // The builder works on the same registry that receives the finished function, so env must
  // outlive this call only.
  functions::SIMFunctionBuilder builder(env.registry);
  builder.processInteger(value);
  env.registry.registerFunction(name, builder.getFunction());
}

// An enumeration element of the registry.
inline void enumElement(environment& env, const std::string& name, int value) {
  functions::SIMFunctionBuilder builder(env.registry);
  // The one difference from constant: the value is built as an enumeration element, not as an
  // integer.
  builder.processEnum(value);
  env.registry.registerFunction(name, builder.getFunction());
}

}  // namespace vesk::colexpr::trees
