/*
 * Computes the set that a colour-set expression stands for, once over integers and once over
 * names. In both, pre_order gives a leaf its set and leaves an operator's set empty; put then
 * merges the children's sets from left to right by the operator's kind, and finish completes
 * integer ranges. The two forms of put share combine and differ only in whether a range is
 * allowed. Expressions without a rule raise an exception instead of giving an empty set.
 */
#include "common/colexpr/SetEvaluation.h"

#include <stdexcept>

#include "common/colexpr/NamedValue.h"
#include "common/colexpr/NodeText.h"
#include "common/exc/Exc.h"

namespace vesk::colexpr {

namespace {

using S = Symbol;

ds::IntSet member(int value, const colexpr_node& node) {
  // The end mark is reserved by IntSet, so it is refused along with everything above it and all
  // negative values.
  if (value < 0 || value >= ds::IntSet::kEndMark) {
    throw exc::Exc(VESK_HERE, "value " + std::to_string(value) + " of " + printable(node) +
                                  " can not be a member of an integer colour set (0..2147483646)\n");
  }
  return ds::IntSet(value, value);
}

ds::StringSet oneName(const std::string& name) {
  ds::StringSet names;
  names.insert(name);
  return names;
}

// The literal is the name; only a literal with a generator stands for more,
// and it must be read whole.
ds::StringSet literalNames(const std::string& literal) {
  const auto illegal = [&literal] {
    return exc::Exc(VESK_HERE,
                    "illegal string literal \"" + literal + "\" in col_expr_stringset_generator::pre_order\n");
  };
  // Without a "[" the literal is inserted as it stands and never goes through the text constructor
  // of StringSet.
  if (literal.find('[') == std::string::npos) {
    // The empty text is what a step beyond the end of a set gives.
    if (literal.empty()) throw illegal();
    return oneName(literal);
  }
  // Checked before the set is built, so that a literal readable only in part is refused. A number
  // out of range in the generator ends in the same exception.
  if (!ds::StringSet::readsWhole(literal)) throw illegal();
  try {
    return ds::StringSet(literal);
  } catch (const std::out_of_range&) {
    throw illegal();
  }
}

// The set operations of both set evaluations; SUBRANGE joins its bounds
// only for integers.
template <class Result>
void combine(Result& r, const Result& child, bool subrange, int line, const char* where) {
  // The first child is copied whatever the kind is, so the operators below apply from the second
  // child on. The order matters for "-": {1,2,3} minus {2} gives {1,3}.
  if (!r.has_value) {
    r.set = child.set;
    r.has_value = true;
    return;
  }
  switch (r.kind) {
    case S::SUBRANGE:
      // For names this break leads to the exception below; for integers the two bounds are united
      // and finish fills the gap.
      if (!subrange) break;
      [[fallthrough]];
    case S::COLORSET_DEFINITION:
    case S::PLUS:
    case S::UNION: r.set += child.set; return;
    case S::TIMES:
    case S::INTERSECTION: r.set *= child.set; return;
    case S::MINUS:
    case S::DIFFERENCE: r.set -= child.set; return;
    default: break;
  }
  throw exc::Exc(exc::Exc::FileLine{"eval", line}, std::string("illegal operator in ") + where + "::put");
}

}  // namespace

void intset_result::put(const intset_result& child) { combine(*this, child, true, 618, "intset_result"); }

void intset_result::finish(const intset_result& /*post*/) {
  // An empty set has no smallest or largest member to build a range from. For 2..5 put has left
  // {2,5}, which becomes {2,3,4,5}; the bounds 5..2 give the same set.
  if (kind != S::SUBRANGE || set.size() == 0) return;
  const ds::IntSet whole(set.min(), set.max());
  // A new set: the flag and the names of the bounds go.
  set.setCyclic(true);
  set = whole;
}

void stringset_result::put(const stringset_result& child) { combine(*this, child, false, 899, "stringset_result"); }

// Nothing to complete: a range of names has already raised in put at its second bound.
void stringset_result::finish(const stringset_result& /*post*/) {}

intset_result col_expr_intset_generator::pre_order(const colexpr_node& node) {
  intset_result r(node.kind);
  switch (node.kind) {
    // boost::get throws boost::bad_get when the value is not an int. The same holds for TRUE and
    // FALSE, whose number is read from the node and then given its name.
    case S::INTEGER: r.set = member(boost::get<int>(node.value), node); break;
    case S::TRUE:
    case S::FALSE: {
      const int v = boost::get<int>(node.value);
      r.set = member(v, node);
      r.set.addEnum(v, node.kind == S::TRUE ? "true" : "false");
      break;
    }
    case S::IDENT:
      // The order decides between equal names: a constant comes before a variable, and a variable
      // before a colour set. The first two give a set of one member.
      if (const functions::Function* f = namedFunction(env_, node.text)) {
        r.set = member(namedValue(*f), node);
      } else if (env_.isVariable(node.text)) {
        r.set = member(env_.getIntVarValue(node.text), node);
      } else {
        r.set = env_.getIntColorset(node.text);
      }
      break;
    // A step takes its operand as a second value and so has no rule here.
    case S::PRED:
    case S::SUCC: r.has_value = true; break;
    default: break;
  }
  return r;
}

intset_result col_expr_intset_generator::post_order(const colexpr_node& node) { return intset_result(node.kind); }

intset_result col_expr_intset_generator::in_order(const colexpr_node& node) { return intset_result(node.kind); }

stringset_result col_expr_stringset_generator::pre_order(const colexpr_node& node) {
  stringset_result r(node.kind);
  switch (node.kind) {
    case S::STRING: r.set = literalNames(boost::get<std::string>(node.value)); break;
    case S::IDENT:
      // Functions are looked up first, so a name known as a function raises here even if a
      // variable or a colour set has it too.
      if (namedFunction(env_, node.text) != nullptr) {
        throw exc::Exc(exc::Exc::FileLine{"eval", 934},
                       "string function not supported in col_expr_stringset_generator::pre_order");
      }
      if (env_.isVariable(node.text)) {
        // The bound value is inserted as one name, so a "[" in it is not read as a generator.
        r.set = oneName(env_.getStringVarValue(node.text));
      } else {
        r.set = env_.getStringColorset(node.text);
      }
      break;
    case S::PRED:
    // With has_value set, the operand is not copied but reaches the switch in combine, which has
    // no case for a step and raises.
    case S::SUCC: r.has_value = true; break;
    default: break;
  }
  return r;
}

stringset_result col_expr_stringset_generator::post_order(const colexpr_node& node) {
  return stringset_result(node.kind);
}

stringset_result col_expr_stringset_generator::in_order(const colexpr_node& node) {
  return stringset_result(node.kind);
}

}  // namespace vesk::colexpr
