/*
 * Translates a guard into a Gecode constraint, node by node. The generator makes a constraint for
 * each node, put folds the operands into it from left to right, and post hands the result to a
 * space. Each constraint carries a linear expression for arithmetic and a truth state for logic;
 * the state settles constant truths without Gecode, and boolExpr counts only while the state is
 * expression.
 */
#include "common/unfolding/gecode/GecodeConstraint.h"

#include <sstream>
#include <string>

#include <boost/variant/get.hpp>

#include "common/colexpr/NamedValue.h"
#include "common/exc/Exc.h"

namespace vesk::unfolding {

using colexpr::Symbol;

namespace {

[[noreturn]] void illegalOperator(Symbol::TType kind) {
  std::ostringstream text;
  text << "illegal operator in guard_result::put <" << kind << ">\n";
  throw exc::Exc(exc::Exc::FileLine{"gecode_representation", 271}, text.str());
}

}  // namespace

// The first operand is taken over, or negated under NOT; each later one is combined with what has
// gathered so far, so 10 - 3 - 2 is worked out as (10 - 3) - 2.
void gecode_constraint::put(const gecode_constraint& child) {
  if (!hasLeft) {
    hasLeft = true;
    switch (kind) {
      // The decision-diagram engine computes these; passing the operand on
      // would give wrong bindings.
      case Symbol::PRED:
      case Symbol::SUCC:
      case Symbol::LENGTH: illegalOperator(kind);
      case Symbol::NOT: negateFrom(child); break;
      default:
        holds = child.holds;
        boolExpr = child.boolExpr;
        break;
    }
    linExpr = child.linExpr;
    return;
  }
  switch (kind) {
    case Symbol::PLUS: linExpr = linExpr + child.linExpr; break;
    case Symbol::MINUS: linExpr = linExpr - child.linExpr; break;
    case Symbol::TIMES: linExpr = linExpr * child.linExpr; break;
    case Symbol::EQUAL:
    case Symbol::NOT_EQUAL:
    case Symbol::LESS_EQUAL:
    case Symbol::GREATER_EQUAL:
    case Symbol::LESS:
    case Symbol::GREATER: compare(child); break;
    case Symbol::AND: conjoin(child); break;
    case Symbol::OR: disjoin(child); break;
    case Symbol::IMPLIES: {
      // !a || b
      const gecode_constraint left = *this;
      // A left side that never holds becomes always, and disjoin then leaves it so whatever the
      // right side is.
      negateFrom(left);
      disjoin(child);
      break;
    }
    case Symbol::IMPLIED_BY: {
      // a || !b
      gecode_constraint right;
      right.negateFrom(child);
      disjoin(right);
      break;
    }
    // Both copies must be taken before negateFrom overwrites the left operand. If a always holds
    // and b is an expression, both becomes b and either becomes always; its negation is never, and
    // the last disjoin yields b.
    case Symbol::EQUIVALENT: {
      // (a && b) || !(a || b)
      gecode_constraint both = *this;
      both.conjoin(child);
      gecode_constraint either = *this;
      either.disjoin(child);
      negateFrom(either);
      disjoin(both);
      break;
    }
    default: illegalOperator(kind);
  }
}

void gecode_constraint::negateFrom(const gecode_constraint& child) {
  switch (child.holds) {
    case condition::never: holds = condition::always; break;
    case condition::always: holds = condition::never; break;
    case condition::expression:
      holds = condition::expression;
      boolExpr = !child.boolExpr;
      break;
  }
}

// never wins and always is neutral; only two expressions reach the last line and make a Gecode
// conjunction.
void gecode_constraint::conjoin(const gecode_constraint& child) {
  if (holds == condition::never || child.holds == condition::always) return;
  if (holds == condition::always || child.holds == condition::never) {
    holds = child.holds;
    boolExpr = child.boolExpr;
    return;
  }
  boolExpr = boolExpr && child.boolExpr;
}

// The mirror of conjoin: always wins and never is neutral.
void gecode_constraint::disjoin(const gecode_constraint& child) {
  if (holds == condition::always || child.holds == condition::never) return;
  if (holds == condition::never || child.holds == condition::always) {
    holds = child.holds;
    boolExpr = child.boolExpr;
    return;
  }
  boolExpr = boolExpr || child.boolExpr;
}

// Both sides go into one difference tested against 0, so 5 < 7 becomes -2 < 0. Even constants end
// as an expression for Gecode to decide, replacing the state taken over from the left operand.
void gecode_constraint::compare(const gecode_constraint& child) {
  const Gecode::LinIntExpr difference = linExpr - child.linExpr;
  switch (kind) {
    case Symbol::EQUAL: boolExpr = difference == 0; break;
    case Symbol::NOT_EQUAL: boolExpr = difference != 0; break;
    case Symbol::LESS_EQUAL: boolExpr = difference <= 0; break;
    case Symbol::GREATER_EQUAL: boolExpr = difference >= 0; break;
    case Symbol::LESS: boolExpr = difference < 0; break;
    // put calls this for six kinds only, so GREATER is the one left.
    default: boolExpr = difference > 0; break;
  }
  holds = condition::expression;
}

void gecode_constraint::post(Gecode::Space& home, bool negate) const {
  // Only a space that has not failed may get new propagators.
  if (home.failed()) return;
  condition c = holds;
  // Negation swaps the two constant states here; an expression is negated when it is posted.
  if (negate && c != condition::expression) c = c == condition::always ? condition::never : condition::always;
  switch (c) {
    case condition::always: break;
    case condition::never: home.fail(); break;
    case condition::expression: Gecode::rel(home, negate ? !boolExpr : boolExpr); break;
  }
}

// Leaves get their value here, while operators start without one and receive their operands
// through put.
gecode_constraint col_expr_gecode_constraint_generator::pre_order(const colexpr::colexpr_node& node) {
  gecode_constraint c(node.kind, space_);
  switch (node.kind) {
    case Symbol::IDENT:
      // A name that stands for a function's value is taken as that constant before the space is
      // asked for a variable.
      if (const functions::Function* f = colexpr::namedFunction(env_, node.text))
        c.linExpr = Gecode::LinIntExpr(colexpr::namedValue(*f));
      else
        c.linExpr = Gecode::LinIntExpr(space_->variable(node.text), 1);
      break;
    case Symbol::INTEGER: c.linExpr = Gecode::LinIntExpr(boost::get<int>(node.value)); break;
    // TRUE is both the number 1 and a truth that always holds, so it can serve a comparison as
    // well as a connective.
    case Symbol::TRUE:
      c.linExpr = Gecode::LinIntExpr(1);
      c.holds = gecode_constraint::condition::always;
      break;
    case Symbol::FALSE: c.linExpr = Gecode::LinIntExpr(0); break;
    case Symbol::FUNCTION_CALL:
      throw exc::Exc(exc::Exc::FileLine{"gecode_representation", 356},
                     "cannot substitude function in gecode_constraint_generator::pre_order <" + node.text + ">\n");
    case Symbol::DOUBLE:
    case Symbol::STRING: illegalOperator(node.kind);
    default: break;
  }
  return c;
}

// Only the kind is taken from the node; operands have to come through put.
gecode_constraint col_expr_gecode_constraint_generator::post_order(const colexpr::colexpr_node& node) {
  return gecode_constraint(node.kind, space_);
}

gecode_constraint col_expr_gecode_constraint_generator::in_order(const colexpr::colexpr_node& node) {
  return gecode_constraint(node.kind, space_);
}

}  // namespace vesk::unfolding
