// The steps that the walks computing a tree's children one at a time (the
// simulator functions' own and the evaluators') take alike. A step gets the
// value v of the child asked for last (got counts the children asked for
// so far) and returns ask(i) for the next child i, or nullptr with the
// node's value in v.
#pragma once

#include <cmath>
#include <cstddef>

#include "common/functions/repr/RFDAGS.h"

namespace vesk::functions::steps {

// NaN counts as true, as in every other use of a value as a truth value.
inline bool truth(double v) { return v != 0 || std::isnan(v); }

// The ask of a frame f (its node and next, the count of the children asked
// for): counts the child and gives it.
template <class Frame>
auto asker(Frame& f) {
  return [&f](size_t i) {
    ++f.next;
    return &f.node->children.at(i);
  };
}

// A sum (ADD, SUM) or a product (MUL, PROD) of the children; acc gathers.
template <class Value, class Ask>
const RFDAGS* fold(const RFDAGS& node, size_t got, bool incoming, Value& acc, Value& v, Ask&& ask) {
  const bool sum = node.type == Symbol::ADD || node.type == Symbol::SUM;
  if (!incoming)
    acc = sum ? 0 : 1;
  else if (got == 1)
    acc = v;
  else
    acc = sum ? acc + v : acc * v;
  if (got < node.children.size()) return ask(got);
  v = acc;
  return nullptr;
}

// MIN and MAX of the children; none is the value of a node without any.
template <class Value, class Ask>
const RFDAGS* extreme(const RFDAGS& node, size_t got, bool incoming, Value& acc, Value& v, Ask&& ask, Value none) {
  if (incoming && (got == 1 || (node.type == Symbol::MIN ? acc > v : v > acc))) acc = v;
  if (got < node.children.size()) return ask(got);
  v = node.children.empty() ? none : acc;
  return nullptr;
}

// AND, OR, IF and IFB: the second operand only when the first does not
// decide; AND and IF go on after a true operand, OR and IFB after a false
// one.
template <class Value, class Ask>
const RFDAGS* connective(const RFDAGS& node, size_t got, Value& v, Ask&& ask) {
  if (got == 0) return ask(0);
  const bool onTrue = node.type == Symbol::AND || node.type == Symbol::IF;
  if (got == 1) {
    if (truth(v) == onTrue) return ask(1);
    v = node.type == Symbol::AND ? 0 : 1;
    return nullptr;
  }
  v = truth(v) == (node.type != Symbol::IFB) ? 1 : 0;
  return nullptr;
}

}  // namespace vesk::functions::steps
