/*
 * Computes the value of a tree node as a bool, int or string. leaf_ answers nodes that need no
 * operands; for the others operands_ fixes how many children are read, compute_ gathers their
 * values on explicit stacks and apply_ combines them. operate_ takes the same steps for one given
 * code and calls compute_ for each operand. Both gather a divisor before its dividend, and apply_
 * relies on that order. init must have filled the colour set tables before variables, PRED or SUCC
 * are evaluated.
 */
#include "common/functions/eval/ColExprEvaluator.h"

#include <climits>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "common/auxi/Arithmetic.h"
#include "common/exc/Exc.h"
#include "common/functions/FunctionExceptions.h"

namespace vesk::functions {

namespace {

using vesk::exc::Exc;

#define VESK_COLEVAL_HERE (Exc::FileLine{"vesk/functions/eval/colexpr_evaluator", __LINE__})

// The standard map's text, for a position without a colour set.
template <class Map>
auto at(const Map& map, unsigned id) {
  const auto found = map.find(id);
  if (found == map.end()) throw std::out_of_range("map::at:  key not found");
  return found->second;
}

std::string str(int x) { return std::to_string(x); }

std::string str(double x) {
  std::ostringstream out;
  // 17 significant digits tell any two doubles apart; 0.1 comes out as 0.10000000000000001.
  out.precision(17);
  out << x;
  return out.str();
}

[[noreturn]] void overflow(const std::string& what) {
  throw Exc(VESK_COLEVAL_HERE, "integer overflow in " + what + "\n");
}

[[noreturn]] void noInt(const std::string& what) { throw Exc(VESK_COLEVAL_HERE, "no int value of " + what + "\n"); }

int add(int x, int y) {
  int r;
  // The builtin reports overflow as its result, without the undefined behaviour of a signed
  // addition that overflows.
  if (__builtin_add_overflow(x, y, &r)) overflow(str(x) + " + " + str(y));
  return r;
}

int sub(int x, int y) {
  int r;
  if (__builtin_sub_overflow(x, y, &r)) overflow(str(x) + " - " + str(y));
  return r;
}

int mul(int x, int y) {
  int r;
  if (__builtin_mul_overflow(x, y, &r)) overflow(str(x) + " * " + str(y));
  return r;
}

bool inIntRange(double v) { return v > -2147483649.0 && v < 2147483648.0; }

// "/" and "%" compute their divisor first: a zero divisor raises before
// the dividend is computed.
bool divisorFirst(Symbol::TType code) { return code == Symbol::DIV || code == Symbol::MOD; }
// Maps the k-th operand to be computed to its child index. For DIV and MOD, k = 0 gives child 1
// and k = 1 gives child 0; other codes keep child order.
size_t childAt(Symbol::TType code, size_t k) { return divisorFirst(code) ? 1 - k : k; }

void checkDivisor(const ColorValue& d) {
  // A divisor that is not an int raises boost::bad_get here, also before the dividend is computed.
  if (boost::get<int>(d) == 0) throw DivisionByZeroException(VESK_COLEVAL_HERE);
}

unsigned read(const RFDAGS& node, const FunctionArgument* a) {
  if (a == nullptr) throw Exc(VESK_COLEVAL_HERE, "no argument to read variable " + node.toString() + " from");
  return a->get(node.id);
}

}  // namespace

void ColExprEvaluator::unknownSetType(const std::string& name) {
  throw Exc(VESK_COLEVAL_HERE, "unknown set type for variable '" + name + "'\n");
}

template <bool Successor>
ColExprEvaluator::Value ColExprEvaluator::neighbour_visitor<Successor>::operator()(int v) const {
  const auto& set = *at(intSets, id);
  return Successor ? set.succ(v) : set.pred(v);
}
template <bool Successor>
ColExprEvaluator::Value ColExprEvaluator::neighbour_visitor<Successor>::operator()(const std::string& v) const {
  const auto& set = *at(stringSets, id);
  return Successor ? set.succ(v) : set.pred(v);
}

ColExprEvaluator::Value ColExprEvaluator::op_IDENT(const RFDAGS& node, const FunctionArgument* a) const {
  const unsigned v = read(node, a);
  if (node.id < intVariable.size() && intVariable[node.id]) return static_cast<int>(v);
  // An id beyond the table lands here as well and raises std::out_of_range, since init enters no
  // colour set without growing the table.
  return (*at(stringSets, node.id))[v];
}

// On false v is left as it was, and the caller has to compute the node from its operands.
bool ColExprEvaluator::leaf_(const RFDAGS& node, const FunctionArgument* a, Value& v) const {
  using namespace Symbol;
  switch (node.type) {
    case FUNCTION: v = static_cast<int>(read(node, a)); return true;
    case VALUE:
    case ENUM:
      if (!inIntRange(node.value)) noInt(str(node.value));
      // Fractions are cut towards zero: 2.9 becomes 2 and -2.9 becomes -2.
      v = static_cast<int>(node.value);
      return true;
    case IDENT:
    case VARREF: v = op_IDENT(node, a); return true;
    case STRING: v = node.name; return true;
    // Only the number of children counts; they are not evaluated.
    case HASH: v = static_cast<int>(node.children.size()); return true;
    default: return false;
  }
}

size_t ColExprEvaluator::operands_(Symbol::TType code, const RFDAGS& node) const {
  using namespace Symbol;
  size_t n = 0;
  switch (code) {
    case ADD:
    case SUM:
    case MUL:
    case PROD: return node.children.size();
    case MIN:
    case MAX:
      // Without children there is no smallest or largest value, so n stays 0 and the
      // forbidden-operation error below is raised. An empty sum or product, in contrast, is
      // accepted.
      if (node.children.empty()) break;
      return node.children.size();
    case UMINUS:
    case SQRT:
    case ABS:
    case NOT:
    case PRED:
    case SUCC:
    case LENGTH: n = 1; break;
    case DIV:
    case MOD:
    case MINUS:
    case POW:
    case Symbol::EQ:
    case NEQ:
    case LEQ:
    case GEQ:
    case LESS:
    case GREAT:
    case AND:
    case OR:
    case XOR:
    case IF:
    case IFB:
    case IFF:
    case CONCAT: n = 2; break;
    case SUBSTR: n = 3; break;
    default: break;
  }
  if (n == 0) throw ForbiddenOperationException(VESK_COLEVAL_HERE, node.type, node.toString());
  // Called only for the range check of at. Children beyond the n-th are ignored: a MINUS with
  // three children reads the first two.
  static_cast<void>(node.children.at(n - 1));
  return n;
}

// v holds the operands in the order they were computed: child order, but
// divisor before dividend.
ColExprEvaluator::Value ColExprEvaluator::apply_(Symbol::TType code, const RFDAGS& node, Value* v, size_t n) const {
  using namespace Symbol;
  using boost::get;
  switch (code) {
    case ADD:
    case SUM: {
      // An empty sum is 0 and an empty product 1. A single operand must still be an int.
      int r = n == 0 ? 0 : get<int>(v[0]);
      for (size_t i = 1; i < n; ++i) r = add(r, get<int>(v[i]));
      return r;
    }
    case MUL:
    case PROD: {
      int r = n == 0 ? 1 : get<int>(v[0]);
      for (size_t i = 1; i < n; ++i) r = mul(r, get<int>(v[i]));
      return r;
    }
    case DIV: {
      const int d = get<int>(v[0]);
      const int x = get<int>(v[1]);
      // The one int quotient that does not fit: 2147483648 is one more than INT_MAX. A zero
      // divisor was already refused by checkDivisor while the operands were gathered.
      if (x == INT_MIN && d == -1) overflow(str(x) + " / " + str(d));
      return x / d;
    }
    case MOD: return vesk::aux::modulus(get<int>(v[1]), get<int>(v[0]));
    case MINUS: return sub(get<int>(v[0]), get<int>(v[1]));
    case UMINUS: {
      const int x = get<int>(v[0]);
      if (x == INT_MIN) overflow("-(" + str(x) + ")");
      return -x;
    }
    case POW: {
      const int x = get<int>(v[0]);
      const int y = get<int>(v[1]);
      const double p = std::pow(static_cast<double>(x), static_cast<double>(y));
      // Also catches an infinite result, so POW(0, -1) is reported as overflow, whereas POW(2, -1)
      // is 0.5 and gives 0.
      if (!inIntRange(p)) overflow("POW(" + str(x) + ", " + str(y) + ")");
      return static_cast<int>(p);
    }
    case SQRT: {
      const int x = get<int>(v[0]);
      if (x < 0) noInt("SQRT(" + str(x) + ")");
      // Rounds down, so SQRT(10) is 3. A double holds each int exactly, so the conversion loses
      // nothing.
      return static_cast<int>(std::sqrt(static_cast<double>(x)));
    }
    case ABS: {
      const int x = get<int>(v[0]);
      if (x == INT_MIN) overflow("ABS(" + str(x) + ")");
      return vesk::aux::absolute(x);
    }
    case Symbol::EQ: return vesk::functions::EQ<Value>::op(v[0], v[1]);
    case NEQ: return vesk::functions::NE<Value>::op(v[0], v[1]);
    case LEQ: return vesk::functions::LE<Value>::op(v[0], v[1]);
    case GEQ: return vesk::functions::GE<Value>::op(v[0], v[1]);
    case LESS: return vesk::functions::L<Value>::op(v[0], v[1]);
    case GREAT: return vesk::functions::G<Value>::op(v[0], v[1]);
    case NOT: return !get<bool>(v[0]);
    case AND:
    case OR:
    case XOR:
    case IF:
    case IFB:
    case IFF: {
      // Both must be bools, whatever the first one decides.
      const bool x = get<bool>(v[0]);
      const bool y = get<bool>(v[1]);
      // IF is false only for true, false and IFB only for false, true.
      switch (code) {
        case AND: return x && y;
        case OR: return x || y;
        case XOR: return x != y;
        case IF: return !x || y;
        case IFB: return x || !y;
        default: return x == y;
      }
    }
    case MIN:
    case MAX: {
      // Of equal values the earliest.
      size_t best = 0;
      for (size_t i = 1; i < n; ++i) {
        // The strict comparison keeps the earlier of equals: for 3, 1, 1 best ends at 1. Values of
        // different kinds raise nothing here, since boost::variant orders them by alternative.
        if (code == MIN ? v[i] < v[best] : v[best] < v[i]) best = i;
      }
      // The operand may be moved from because both callers discard their operands afterwards.
      return std::move(v[best]);
    }
    // The colour set is looked up under the id of the PRED node itself, not that of its operand.
    case PRED: return boost::apply_visitor(op_PRED_visitor(intSets, stringSets, node.id), v[0]);
    case SUCC: return boost::apply_visitor(op_SUCC_visitor(intSets, stringSets, node.id), v[0]);
    case SUBSTR: {
      const std::string& s = get<std::string>(v[0]);
      const int start = get<int>(v[1]);
      const int length = get<int>(v[2]);
      // A negative start becomes a huge position: the string's range error.
      return s.substr(static_cast<size_t>(start), length < 0 ? std::string::npos : static_cast<size_t>(length));
    }
    case CONCAT: return get<std::string>(v[0]) + get<std::string>(v[1]);
    // Counts bytes, so a character encoded in several bytes counts more than once.
    case LENGTH: return static_cast<int>(get<std::string>(v[0]).size());
    default: throw ForbiddenOperationException(VESK_COLEVAL_HERE, code, node.toString());
  }
}

ColExprEvaluator::Value ColExprEvaluator::operate_(Symbol::TType code, const RFDAGS& node,
                                                   const FunctionArgument* a) const {
  const size_t n = operands_(code, node);
  std::vector<Value> v;
  v.reserve(n);
  for (size_t k = 0; k < n; ++k) {
    // At k = 1 the divisor is already in v[0], and it is checked before the dividend is computed.
    if (k == 1 && divisorFirst(code)) checkDivisor(v[0]);
    v.push_back(compute_(node.children[childAt(code, k)], a));
  }
  return apply_(code, node, v.data(), n);
}

// Walks the tree with one frame per open operation. For (7 - 2) / 3 the DIV frame has base 0 and
// pushes 3 first; the MINUS frame then opens with base 1, pushes 7 and 2, and replaces them by 5.
// DIV finds 3, 5 on values and returns 1.
ColExprEvaluator::Value ColExprEvaluator::compute_(const RFDAGS& root, const FunctionArgument* a) const {
  Value v;
  if (leaf_(root, a, v)) return v;
  // got counts the operands asked for, n is how many the operation reads;
  // the operands gathered so far lie on values from base on.
  struct Frame {
    const RFDAGS* node;
    size_t base;
    size_t got;
    size_t n;
  };
  // Kept between calls to spare the allocations; compute_ never runs
  // inside itself, and a failed call leaves only what the next one clears.
  struct Scratch {
    std::vector<Frame> frames;
    std::vector<Value> values;
  };
  thread_local Scratch scratch;
  std::vector<Frame>& frames = scratch.frames;
  std::vector<Value>& values = scratch.values;
  frames.clear();
  values.clear();
  // operands_ runs when the frame opens, so a node with too few children raises before any of its
  // operands is computed.
  auto open = [&](const RFDAGS& node) { frames.push_back({&node, values.size(), 0, operands_(node.type, node)}); };
  open(root);
  for (;;) {
    Frame& f = frames.back();
    const RFDAGS& node = *f.node;
    if (f.got < f.n) {
      if (f.got == 1 && divisorFirst(node.type)) checkDivisor(values[f.base]);
      const RFDAGS& c = node.children[childAt(node.type, f.got)];
      // Must come before open, which may reallocate frames and leave f dangling. node and c refer
      // to the tree and stay valid.
      ++f.got;
      if (leaf_(c, a, v))
        values.push_back(std::move(v));
      else
        open(c);
      continue;
    }
    // The operands of this frame are the top f.n values, since each nested operation has already
    // shrunk to one result.
    Value r = apply_(node.type, node, values.data() + f.base, f.n);
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(f.base), values.end());
    frames.pop_back();
    if (frames.empty()) return r;
    // The result becomes the next operand of the enclosing frame, which has already counted it in
    // got.
    values.push_back(std::move(r));
  }
}

}  // namespace vesk::functions
