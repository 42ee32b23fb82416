// Direct evaluation of an expression tree: IEEE arithmetic, exact
// comparisons, nothing cached or changed, so one function may be evaluated
// by many threads at once, each on its own argument.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "common/auxi/Arithmetic.h"
#include "common/exc/Exc.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/FunctionExceptions.h"
#include "common/functions/repr/ComputeSteps.h"
#include "common/functions/repr/SimulatorFunction.h"
#include "common/functions/repr/Truncation.h"

namespace vesk::functions {

namespace {

using steps::truth;

// The id is passed apart from the node because a grid move reads a place it has just computed; the
// node then only supplies the text of the error. A null argument raises here and not earlier, so a
// tree that reads no variable can be computed without one.
unsigned readVariable(unsigned id, const RFDAGS& node, const FunctionArgument* a) {
  if (a == nullptr) throw vesk::exc::Exc(VESK_HERE, "no argument to read variable " + node.toString() + " from");
  return a->get(id);
}

unsigned readVariable(const RFDAGS& node, const FunctionArgument* a) { return readVariable(node.id, node, a); }

// A node whose value is being computed: next counts the children asked
// for so far; acc and x hold what the operation has gathered.
struct Frame {
  // Points into the tree being evaluated and doesn't own it, so the tree must stay unchanged until
  // the walk ends.
  const RFDAGS* node;
  // A count, not a child index: a power asks for child 1 first, and a grid move asks for child 4
  // as its third.
  size_t next;
  double acc;
  double x;
};

double unary(Symbol::TType type, double v) {
  using namespace Symbol;
  switch (type) {
    case UMINUS: return -v;
    case SQR: return v * v;
    case SQRT: return std::sqrt(v);
    case SIN: return std::sin(v);
    case ASIN: return std::asin(v);
    case ABS: return std::fabs(v);
    case CEIL: return std::ceil(v);
    case FLOOR: return std::floor(v);
    case EXP: return std::exp(v);
    case COS: return std::cos(v);
    case ACOS: return std::acos(v);
    case TAN: return std::tan(v);
    case ATAN: return std::atan(v);
    case LOG: return std::log(v);
    case LOG10: return std::log10(v);
    // NaN is not equal to 0, so its negation gives 0.
    default: return v == 0 ? 1 : 0;  // NOT
  }
}

double binary(Symbol::TType type, double x, double y) {
  using namespace Symbol;
  switch (type) {
    case MINUS: return x - y;
    case DIV: return x / y;
    case POW: return std::pow(x, y);
    case BINOMIAL: return vesk::aux::binomialCoefficient(x, y);
    case EQ: return x == y ? 1 : 0;
    // With a NaN operand this is the one numeric comparison that gives 1; the other five give 0.
    case NEQ: return x != y ? 1 : 0;
    case LEQ: return x <= y ? 1 : 0;
    case GEQ: return x >= y ? 1 : 0;
    case LESS: return x < y ? 1 : 0;
    case GREAT: return x > y ? 1 : 0;
    case XOR: return truth(x) != truth(y) ? 1 : 0;
    default: return truth(x) == truth(y) ? 1 : 0;  // IFF
  }
}

// Children are computed in order, one at a time, each on a stack of its
// own rather than the call stack; the connectives compute their second
// operand only when the first does not decide.
const RFDAGS* advance(const SimulatorFunction& self, Frame& f, double& v, bool incoming, FunctionArgument* a) {
  using namespace Symbol;
  // On entry v holds the value of the child asked for last, or nothing of use when incoming is
  // false. Returning a child tells the caller to compute it and come back; returning null means v
  // is now the value of this node.
  const RFDAGS& node = *f.node;
  const auto& c = node.children;
  const size_t got = f.next;
  const auto ask = steps::asker(f);
  switch (node.type) {
    case ADD:
    case SUM:
    case MUL:
    case PROD: return steps::fold(node, got, incoming, f.acc, v, ask);
    case MIN:
    case MAX: return steps::extreme(node, got, incoming, f.acc, v, ask, std::numeric_limits<double>::quiet_NaN());
    case UMINUS:
    case SQR:
    case SQRT:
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
    case LOG:
    case LOG10:
    case NOT:
      if (got == 0) return ask(0);
      v = unary(node.type, v);
      return nullptr;
    case IMMEDIATE:
    case DETERMINISTIC:
      // The weight or the delay.
      if (got == 0) return ask(0);
      // v is left as it came, so the node takes the value of its first child.
      return nullptr;
    case LINLOG:
    case NLINLOG:
      if (got == 0) return ask(0);
      v = node.type == LINLOG ? self.LinLog(v, a) : self.NLinLog(v, a);
      return nullptr;
    case POW:
    case BINOMIAL:
      // The second operand first, as when both were arguments of one call.
      if (got == 0) return ask(1);
      if (got == 1) {
        f.x = v;
        return ask(0);
      }
      // The operands go back into written order here: for 2 to the power 3, f.x holds 3 from child
      // 1 and v holds 2 from child 0, giving 8.
      v = binary(node.type, v, f.x);
      return nullptr;
    case MINUS:
    case DIV:
    case EQ:
    case NEQ:
    case LEQ:
    case GEQ:
    case LESS:
    case GREAT:
    case XOR:
    case IFF:
      if (got == 0) return ask(0);
      if (got == 1) {
        f.x = v;
        return ask(1);
      }
      v = binary(node.type, f.x, v);
      return nullptr;
    case AND:
    case OR:
    case IF:
    case IFB: return steps::connective(node, got, v, ask);
    case MOD: {
      if (got == 0) return ask(0);
      if (got == 1) {
        // Truncated before the divisor is computed, so a dividend out of range raises first. A
        // double holds every 32-bit integer exactly, so nothing is lost in f.x.
        f.x = truncateToInt32(v);
        return ask(1);
      }
      const int32_t x = static_cast<int32_t>(f.x);
      const int32_t y = truncateToInt32(v);
      // Tested after truncation, so a divisor of 0.5 raises just as 0 does. Otherwise 7.9 and 3.2
      // become 7 % 3 = 1, and -7 and 3 give -1, since the sign follows the dividend.
      if (y == 0) throw DivisionByZeroException(VESK_HERE);
      v = y == -1 ? 0 : static_cast<double>(x % y);  // also INT32_MIN % -1, which would trap
      return nullptr;
    }
    case MOVE2DGRID:
      if (got == 0) return ask(0);
      if (got == 1) {
        f.x = truncateToLow32(v);
        return ask(1);
      }
      if (got == 2) {
        const uint32_t y = truncateToLow32(v);
        // The corners are handed over as nodes and never evaluated. With first id 10, x from 1 to
        // 3 and y from 1 to 4, the point (2, 3) gives 10 + 1 * 4 + 2 = 16. The id waits in acc
        // while child 4 is computed, so a point outside the grid raises before that.
        f.acc = self.Move2DGrid(static_cast<uint32_t>(f.x), y, c.at(2), c.at(3));
        return ask(4);
      }
      v = static_cast<double>(readVariable(static_cast<unsigned>(f.acc), node, a)) * v;
      return nullptr;
    case COUNTXY:
      if (got == 0) return ask(0);
      if (got == 1) {
        f.x = truncateToLow32(v);
        return ask(1);
      }
      // Children 2 to 5 are passed unevaluated, because only their ids matter as the bounds of the
      // two ranges.
      v = self.CountXY(static_cast<uint32_t>(f.x), truncateToLow32(v), c.at(2), c.at(3), c.at(4), c.at(5), a);
      return nullptr;
    default: break;
  }
  throw ForbiddenOperationException(VESK_HERE, node.type, node.toString());
}

}  // namespace

double SimulatorFunction::compute(FunctionArgument* argument, unsigned) const { return compute_(root_, argument); }

// Each pass either goes down to a child or finishes a value and hands it up. For 5 - p the frame
// of the subtraction is pushed, 5 comes up and is kept in f.x, p is read and comes up, and the
// subtraction ends with the stack empty.
double SimulatorFunction::compute_(const RFDAGS& root, FunctionArgument* a) const {
  using namespace Symbol;
  std::vector<Frame> stack;
  const RFDAGS* n = &root;
  double v = 0;
  for (;;) {
    // A count stands for its expansion, its last child.
    while ((n->type == COUNT || n->type == COUNTEXPANSION) && !n->children.empty()) n = &n->children.back();
    switch (n->type) {
      case VALUE:
      case ENUM: v = n->value; break;
      case IDENT:
      case VARREF: v = static_cast<double>(readVariable(*n, a)); break;
      case HASH: v = static_cast<double>(n->children.size()); break;
      case COUNT:
      // Only a count without children gets here, as the loop above steps past the others.
      case COUNTEXPANSION: throw ForbiddenOperationException(VESK_HERE, n->type, n->toString());
      default:
        stack.push_back({n, 0, 0, 0});
        if (const RFDAGS* c = advance(*this, stack.back(), v, false, a)) {
          n = c;
          continue;
        }
        // No child was needed, so the node is already done and v goes on to its parent below.
        stack.pop_back();
        break;
    }
    // v is the value of the node just done: hand it up until a node asks
    // for another child.
    for (;;) {
      if (stack.empty()) return v;
      if (const RFDAGS* c = advance(*this, stack.back(), v, true, a)) {
        n = c;
        // Leaves only the inner loop; the asking frame stays on the stack to receive the value of
        // this child.
        break;
      }
      stack.pop_back();
    }
  }
}

double SimulatorFunction::LinLog(double v, const FunctionArgument* a) const {
  if (params_.empty() || params_.size() % 3 != 0) throw vesk::exc::Exc(VESK_HERE, "linlog not initialized correctly!");
  double s = 1;
  for (size_t i = 0; i < params_.size(); i += 3) {
    if (a == nullptr) throw vesk::exc::Exc(VESK_HERE, "no argument for linlog");
    const double m = a->get(params_[i]);
    // When the marking equals the reference value the logarithm is 0 and the triple changes
    // nothing. With v = 2 and the triple (4, 10, 3), a marking of 20 gives 2 * (1 + 3 * ln 2),
    // about 6.16.
    s += static_cast<double>(params_[i + 2]) * std::log(m / static_cast<double>(params_[i + 1]));
  }
  return s * v;
}

double SimulatorFunction::NLinLog(double v, const FunctionArgument* a) const {
  const double x = LinLog(v, a);
  // Negative rates become 0, while NaN fails the comparison and is passed on.
  return 0 > x ? 0 : x;
}

double SimulatorFunction::MassAction(double, FunctionArgument*) const {
  throw ForbiddenOperationException(VESK_HERE, Symbol::MASSACTION, toString());
}

double SimulatorFunction::LevelInterpretation(double, double, FunctionArgument*) const {
  throw ForbiddenOperationException(VESK_HERE, Symbol::BIOLEVEL, toString());
}

double SimulatorFunction::BinomialCoefficient(double n, double k) const { return vesk::aux::binomialCoefficient(n, k); }

double SimulatorFunction::CountXY(unsigned x, unsigned y, const RFDAGS& xFirst, const RFDAGS& xLast,
                                  const RFDAGS& yFirst, const RFDAGS& yLast, const FunctionArgument* a) const {
  if (a == nullptr) throw vesk::exc::Exc(VESK_HERE, "no argument for CountXY");
  double count = 0;
  // Both ranges advance together and the shorter one ends the count: ids 3 to 5 and 8 to 10 are
  // compared as (3, 8), (4, 9) and (5, 10). The 64-bit counters can step past the largest 32-bit
  // id, where narrower ones would wrap and never finish.
  for (uint64_t i = xFirst.id, j = yFirst.id; i <= xLast.id && j <= yLast.id; ++i, ++j) {
    if (a->get(static_cast<unsigned>(i)) == x && a->get(static_cast<unsigned>(j)) == y) ++count;
  }
  return count;
}

double SimulatorFunction::GetConstantValue(FunctionArgument* argument) const {
  // The child is evaluated and not the root, since evaluating either of these root types raises.
  if (root_.type == Symbol::BIOMASS || root_.type == Symbol::MASSACTION)
    return compute_(root_.children.at(0), argument);
  return 0;
}

}  // namespace vesk::functions
