/*
 * Computes the value of an expression tree with an explicit stack of frames in place of recursion.
 * compute_ walks down from the root: atOnce finishes leaves and hooks, while advance drives the
 * nodes with operands, asking for one child at a time and receiving its value through v. A
 * finished value is handed up until some node wants another child or the stack is empty. The op_
 * methods with a computation reach their operands through child, which starts a nested compute_
 * with its own stack. Node types without a meaning here end in forbidden, which throws.
 */
#include "common/functions/eval/EvaluatorBase.h"

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "common/auxi/Arithmetic.h"
#include "common/exc/Exc.h"
#include "common/functions/FunctionExceptions.h"
#include "common/functions/eval/BookkeepingVectorBasedFunctionArgument.h"
#include "common/functions/eval/Comparison.h"
#include "common/functions/eval/SimulatorFunctionEvaluator.h"
#include "common/functions/repr/ComputeSteps.h"
#include "common/functions/repr/Truncation.h"

namespace vesk::functions {

using steps::truth;

// Shortens the heads of the members that return Value; forbidden returns void and is therefore
// written out.
#define VESK_EVALUATOR_BASE                                                   \
  template <class Concrete, class Value, class Arg, class Func, bool Raising> \
  Value EvaluatorBase<Concrete, Value, Arg, Func, Raising>

template <class Concrete, class Value, class Arg, class Func, bool Raising>
void EvaluatorBase<Concrete, Value, Arg, Func, Raising>::forbidden(const RFDAGS& node) const {
  throw ForbiddenOperationException(VESK_HERE, node.type, node.toString());
}

// A null argument is refused only here, when a variable is really read, so constant arithmetic can
// be computed without one.
VESK_EVALUATOR_BASE::variable(unsigned id, const RFDAGS& node, const Arg* a) const {
  if (a == nullptr) throw vesk::exc::Exc(VESK_HERE, "no argument to read variable " + node.toString() + " from");
  return static_cast<Value>(a->get(id));
}

// Children are computed one at a time on a stack of the evaluation's own, so
// trees of any depth are computed; the hooks compute theirs by compute_.
VESK_EVALUATOR_BASE::compute_(const RFDAGS& root, const Arg* a) const {
  using namespace Symbol;
  // next counts the children asked for; acc, x and id hold what the
  // operation has gathered.
  struct Frame {
    // Points into the tree being evaluated, which must stay alive and unchanged until compute_
    // returns.
    const RFDAGS* node;
    size_t next;
    Value acc;
    Value x;
    unsigned id;
  };
  const Concrete& s = self();

  // The value of a node that needs no frame: a leaf or a hook. False for
  // the others.
  auto atOnce = [&](const RFDAGS& node, Value& v) {
    const auto& c = node.children;
    // An operation the base defines, by the concrete evaluator's own form
    // if it has one (false without).
    auto own = [&](auto hook, auto baseHook) {
      // The two pointer types are equal exactly when Concrete merely inherits the operation,
      // because &Concrete::op_DIV then has the type of a pointer to a member of EvaluatorBase. In
      // that case the node is left to advance, which avoids a nested compute_ for each operand.
      if constexpr (std::is_same_v<decltype(hook), decltype(baseHook)>) {
        return false;
      } else {
        v = (s.*hook)(node, a);
        return true;
      }
    };
    switch (node.type) {
      case VALUE:
      case ENUM: v = node.value; return true;
      case FUNCTION:
      case IDENT:
      case VARREF: v = variable(node.id, node, a); return true;
      // The number of children, none of which is computed.
      case HASH: v = static_cast<Value>(c.size()); return true;
      // Only a count without children gets here, since the main loop has replaced any other by its
      // last child. The call throws, so nothing falls through to LOOKUP.
      case COUNT:
      case COUNTEXPANSION: forbidden(node);
      // Calls through s find Concrete's form first. The base has forbidding forms of op_MA,
      // op_BIOLEVEL, op_PRED and op_SUCC to fall back on; op_LOOKUP, op_TIME, op_SCHEDULED and the
      // two derivatives have none, so Concrete must supply them to compile.
      case LOOKUP: v = s.op_LOOKUP(node, a); return true;
      case MASSACTION:
      case BIOMASS: v = s.op_MA(node, a); return true;
      case BIOLEVEL: v = s.op_BIOLEVEL(node, a); return true;
      case PRED: v = s.op_PRED(node, a); return true;
      case SUCC: v = s.op_SUCC(node, a); return true;
      case TIME: v = s.op_TIME(node, a); return true;
      case DERIVATIVE: v = s.op_DERIVATIVE(node, a); return true;
      case DERIVATIVE2: v = s.op_DERIVATIVE2(node, a); return true;
      case SCHEDULED: v = s.op_SCHEDULED(node, a); return true;
      case DIV: return own(&Concrete::op_DIV, &EvaluatorBase::op_DIV);
      case MOD: return own(&Concrete::op_MOD, &EvaluatorBase::op_MOD);
      case SQRT: return own(&Concrete::op_SQRT, &EvaluatorBase::op_SQRT);
      case LOG: return own(&Concrete::op_LOG, &EvaluatorBase::op_LOG);
      case LOG10: return own(&Concrete::op_LOG10, &EvaluatorBase::op_LOG10);
      case MOVE2DGRID: return own(&Concrete::op_MOVE2DGRID, &EvaluatorBase::op_MOVE2DGRID);
      case COUNTXY:
        // A bookkeeping argument answers from the ids of the two coordinate variables, without
        // computing them. For other arguments, null included, the cast gives nullptr and advance
        // computes the coordinates.
        if (const auto* b = dynamic_cast<const BookkeepingVectorBasedFunctionArgument*>(a)) {
          v = static_cast<Value>(b->valueByVar(c.at(0).id, c.at(1).id));
          return true;
        }
        return false;
      default: return false;
    }
  };

  // Takes the value v of the child asked for last (incoming), then returns
  // the next child to compute, or nullptr with the node's value in v.
  auto advance = [&](Frame& f, Value& v, bool incoming) -> const RFDAGS* {
    const RFDAGS& node = *f.node;
    const auto& c = node.children;
    // Zero on the first visit; later it is one more than the index of the child whose value has
    // just arrived in v.
    const size_t got = f.next;
    const auto ask = steps::asker(f);
    switch (node.type) {
      case ADD:
      case SUM:
      case MUL:
      case PROD: return steps::fold(node, got, incoming, f.acc, v, ask);
      case MIN:
      case MAX:
        // A minimum or maximum of nothing has no value.
        if (c.empty()) forbidden(node);
        return steps::extreme(node, got, incoming, f.acc, v, ask, Value{});
      case UMINUS:
      case SQR:
      case SIN:
      case ASIN:
      case ABS:
      case CEIL:
      case FLOOR:
      case EXP:
      case COS:
      case ACOS:
      case TAN:
      case ATAN:
      case NOT:
      case LINLOG:
      case NLINLOG:
      case SQRT:
      case LOG:
      case LOG10:
        // The first visit only asks for the operand; on the second, v holds it and is overwritten
        // with the result.
        if (got == 0) return ask(0);
        switch (node.type) {
          case UMINUS: v = -v; break;
          case SQR: v = v * v; break;
          case SIN: v = std::sin(v); break;
          case ASIN: v = std::asin(v); break;
          case ABS: v = vesk::aux::absolute(v); break;
          case CEIL: v = std::ceil(v); break;
          case FLOOR: v = std::floor(v); break;
          case EXP: v = std::exp(v); break;
          case COS: v = std::cos(v); break;
          case ACOS: v = std::acos(v); break;
          case TAN: v = std::tan(v); break;
          case ATAN: v = std::atan(v); break;
          case NOT: v = v == 0 ? 1 : 0; break;
          case LINLOG: v = function->LinLog(v, a); break;
          case NLINLOG: v = function->NLinLog(v, a); break;
          case SQRT:
            // Zero is allowed here but not for the logarithms below, which refuse it as well as
            // negative values.
            if (v < 0) throw DomainErrorException(VESK_HERE);
            v = std::sqrt(v);
            break;
          case LOG:
            if (v <= 0) throw DomainErrorException(VESK_HERE);
            v = std::log(v);
            break;
          // Only LOG10 is left for this branch.
          default:
            if (v <= 0) throw DomainErrorException(VESK_HERE);
            v = std::log10(v);
            break;
        }
        return nullptr;
      case MINUS:
      case POW:
      case BINOMIAL:
      case Symbol::EQ:
      case NEQ:
      case LEQ:
      case GEQ:
      case LESS:
      case GREAT:
      case XOR:
      case IFF: {
        // The operands of a call (powers, binomials, comparisons) second
        // first, as when both were arguments of one call; the others in order.
        const bool secondFirst = node.type != MINUS && node.type != XOR && node.type != IFF;
        // For 2 to the power 3, child 1 is computed first and 3 is parked in f.x; then child 0
        // delivers 2 in v.
        if (got == 0) return ask(secondFirst ? 1 : 0);
        if (got == 1) {
          f.x = v;
          return ask(secondFirst ? 0 : 1);
        }
        // From here on x is the left operand and v the right one, whichever was computed first. x
        // has to be taken before v is overwritten: in the power example x becomes 2 and v becomes
        // 3, giving 8.
        const Value x = secondFirst ? v : f.x;
        if (secondFirst) v = f.x;
        switch (node.type) {
          case MINUS: v = x - v; break;
          case POW: v = std::pow(x, v); break;
          case BINOMIAL: v = vesk::aux::binomialCoefficient(x, v); break;
          // The qualification picks the comparison class, as Symbol has an EQ too. Operand order
          // matters because the tolerance is relative to the right one: with doubles, 1 equals 1 +
          // 2^-52, but 1 + 2^-52 does not equal 1.
          case Symbol::EQ: v = vesk::functions::EQ<Value>::op(x, v) ? 1 : 0; break;
          case NEQ: v = vesk::functions::NE<Value>::op(x, v) ? 1 : 0; break;
          case LEQ: v = vesk::functions::LE<Value>::op(x, v) ? 1 : 0; break;
          case GEQ: v = vesk::functions::GE<Value>::op(x, v) ? 1 : 0; break;
          case LESS: v = vesk::functions::L<Value>::op(x, v) ? 1 : 0; break;
          case GREAT: v = vesk::functions::G<Value>::op(x, v) ? 1 : 0; break;
          case XOR: v = truth(x) != truth(v) ? 1 : 0; break;
          default: v = truth(x) == truth(v) ? 1 : 0; break;
        }
        return nullptr;
      }
      case AND:
      case OR:
      case IF:
      case IFB: return steps::connective(node, got, v, ask);
      case DIV:
      case MOD:
        // The divisor first: a zero divisor raises before the dividend is read.
        if (got == 0) return ask(1);
        if (got == 1) {
          // Negative zero compares equal to 0 and raises as well.
          if (v == 0) throw DivisionByZeroException(VESK_HERE);
          f.x = v;
          return ask(0);
        }
        // f.x is the divisor and v the dividend: 7 / 2 arrives as f.x = 2 and v = 7 and gives 3.5.
        v = node.type == DIV ? v / f.x : vesk::aux::modulus(v, f.x);
        return nullptr;
      case MOVE2DGRID:
        if (got == 0) return ask(0);
        if (got == 1) {
          // A 32-bit value is exact in a double, so the cast back in the next step yields the same
          // coordinate.
          f.x = truncateToLow32(v);
          return ask(1);
        }
        if (got == 2) {
          // Children 2 and 3 are passed on as nodes, not as values. The id found is kept in the
          // frame while child 4, the factor, is computed.
          f.id = function->Move2DGrid(static_cast<uint32_t>(f.x), truncateToLow32(v), c.at(2), c.at(3));
          return ask(4);
        }
        v = variable(f.id, node, a) * v;
        return nullptr;
      case COUNTXY: {
        if (got == 0) return ask(0);
        if (got == 1) {
          f.x = truncateToLow32(v);
          return ask(1);
        }
        const uint32_t y = truncateToLow32(v);
        // This test comes after both coordinates have been computed, so an exception from them
        // takes precedence.
        if (a == nullptr) throw vesk::exc::Exc(VESK_HERE, "no argument for CountXY");
        v = function->CountXY(static_cast<uint32_t>(f.x), y, c.at(2), c.at(3), c.at(4), c.at(5), a);
        return nullptr;
      }
      default: break;
    }
    // Reached by the node types that neither atOnce nor the switch knows. It does not return, so
    // the lambda needs no value here.
    forbidden(node);
  };

  // Most trees are shallow: their frames stay on the call stack, and only a
  // deeper one spills over to the heap. Simulations evaluate a rate after
  // every firing.
  class FrameStack {
   public:
    // The first 24 frames go to inline_ and the 25th starts spill_, so spill_ holds exactly the
    // frames above the inline limit.
    void push_back(const Frame& f) {
      if (size_ < kInline)
        inline_[size_] = f;
      else
        spill_.push_back(f);
      ++size_;
    }
    // With 24 frames the top is inline_[23], with 25 it is the last of spill_. The reference must
    // not be kept across a push_back, which may move the spilled frames.
    Frame& back() { return size_ <= kInline ? inline_[size_ - 1] : spill_.back(); }
    void pop_back() {
      // Tested before size_ shrinks: going from 25 to 24 removes a spilled frame, going from 24 to
      // 23 only lowers the count.
      if (size_ > kInline) spill_.pop_back();
      --size_;
    }
    bool empty() const { return size_ == 0; }

   private:
    enum : size_t { kInline = 24 };
    // Left uninitialized, which spares every evaluation the clearing of 24 frames; a slot is read
    // only after push_back has written it.
    Frame inline_[kInline];
    size_t size_ = 0;
    std::vector<Frame> spill_;
  };

  FrameStack stack;
  const RFDAGS* n = &root;
  Value v = 0;
  for (;;) {
    // A count stands for its expansion (its last child), a firing form for
    // its first child.
    for (;;) {
      if ((n->type == COUNT || n->type == COUNTEXPANSION) && !n->children.empty())
        n = &n->children.back();
      else if (n->type == IMMEDIATE || n->type == DETERMINISTIC)
        n = &n->children.at(0);
      else
        break;
    }
    if (!atOnce(*n, v)) {
      // The new frame has asked for nothing yet, and v may still hold the value of an earlier
      // node, hence incoming is false. If advance returns nullptr at once, the node was finished
      // without any child.
      stack.push_back({n, 0, 0, 0, 0});
      if (const RFDAGS* c = advance(stack.back(), v, false)) {
        n = c;
        continue;
      }
      stack.pop_back();
    }
    // v is the value of the node just done: hand it up until a node asks
    // for another child.
    for (;;) {
      // The only normal way out. For 5 - (3 - 1), the outer node takes 5 and asks for the inner
      // one, which takes 3 and 1, leaves 2 in v and is popped; the outer node then computes 3 and
      // the stack is empty.
      if (stack.empty()) return v;
      if (const RFDAGS* c = advance(stack.back(), v, true)) {
        n = c;
        break;
      }
      stack.pop_back();
    }
  }
}

// The fallback for a Concrete without its own form; forbidden never returns, so no value is
// needed.
VESK_EVALUATOR_BASE::op_MA(const RFDAGS& node, const Arg*) const { forbidden(node); }

VESK_EVALUATOR_BASE::op_BIOLEVEL(const RFDAGS& node, const Arg*) const { forbidden(node); }

// compute_ does not call this form, as it divides in its own loop; it serves direct calls, for
// instance from a concrete evaluator's own op_DIV.
VESK_EVALUATOR_BASE::op_DIV(const RFDAGS& node, const Arg* a) const {
  const Value divisor = child(node, 1, a);
  if (divisor == 0) throw DivisionByZeroException(VESK_HERE);
  return child(node, 0, a) / divisor;
}

VESK_EVALUATOR_BASE::op_MOD(const RFDAGS& node, const Arg* a) const {
  const Value divisor = child(node, 1, a);
  if (divisor == 0) throw DivisionByZeroException(VESK_HERE);
  return vesk::aux::modulus(child(node, 0, a), divisor);
}

VESK_EVALUATOR_BASE::op_SQRT(const RFDAGS& node, const Arg* a) const {
  const Value v = child(node, 0, a);
  if (v < 0) throw DomainErrorException(VESK_HERE);
  return std::sqrt(v);
}

VESK_EVALUATOR_BASE::op_LOG(const RFDAGS& node, const Arg* a) const {
  const Value v = child(node, 0, a);
  if (v <= 0) throw DomainErrorException(VESK_HERE);
  return std::log(v);
}

VESK_EVALUATOR_BASE::op_LOG10(const RFDAGS& node, const Arg* a) const {
  const Value v = child(node, 0, a);
  if (v <= 0) throw DomainErrorException(VESK_HERE);
  return std::log10(v);
}

// Separate statements fix the order of evaluation to x, y, grid lookup, factor and variable, the
// same as in the steps of advance.
VESK_EVALUATOR_BASE::op_MOVE2DGRID(const RFDAGS& node, const Arg* a) const {
  const auto& c = node.children;
  const uint32_t x = truncateToLow32(child(node, 0, a));
  const uint32_t y = truncateToLow32(child(node, 1, a));
  const unsigned id = function->Move2DGrid(x, y, c.at(2), c.at(3));
  const Value factor = child(node, 4, a);
  return variable(id, node, a) * factor;
}

VESK_EVALUATOR_BASE::op_PRED(const RFDAGS& node, const Arg*) const { forbidden(node); }

VESK_EVALUATOR_BASE::op_SUCC(const RFDAGS& node, const Arg*) const { forbidden(node); }

#undef VESK_EVALUATOR_BASE

// The member definitions are visible only here, so another concrete evaluator needs its own
// instantiation, with its class complete at this point.
template class EvaluatorBase<SimulatorFunctionEvaluator<double>, double, FunctionArgument, SimulatorFunction, true>;

}  // namespace vesk::functions
