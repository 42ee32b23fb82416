/*
 * Evaluates a colour expression to an integer or a string, bottom-up in one walk. pre_order reads
 * literals, variables and named functions, and put folds the children into their parent from left
 * to right, with has_value telling it whether to take a child over or to combine it. Beside the
 * value travels the colour set of the variable it came from, since PRED and SUCC can find a
 * neighbour only within a set. finish has nothing left to do.
 */
#include "common/colexpr/ValueEvaluation.h"

#include <cmath>
#include <limits>

#include "common/auxi/Arithmetic.h"
#include "common/auxi/Conversions.h"
#include "common/colexpr/NamedValue.h"
#include "common/colexpr/NodeText.h"
#include "common/exc/Exc.h"

namespace vesk::colexpr {

namespace {

using S = Symbol;

[[noreturn]] void overflow(int32_t a, const char* op, int32_t b) {
  throw exc::Exc(VESK_HERE, "integer overflow in " + std::to_string(a) + " " + op + " " + std::to_string(b) +
                                " in int_result::put\n");
}

[[noreturn]] void noColourSet(const char* where, Symbol::TType kind, const std::string& operand) {
  throw exc::Exc(VESK_HERE,
                 std::string(Symbol::name(kind)) + " of " + operand + " without a colour set in " + where + "::put\n");
}

int32_t power(int32_t base, int32_t exponent) {
  // Computed in doubles, so that the range can be tested before the cast, which is undefined for a
  // value outside int32_t. 2^31 is 2147483648, one above the maximum, and raises; (-2)^31 is
  // exactly the minimum and passes.
  const double p = std::trunc(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
  // Also false for the infinity of 0 ^ -1 and for NaN.
  if (!(p >= std::numeric_limits<int32_t>::min() && p <= std::numeric_limits<int32_t>::max())) {
    overflow(base, "^", exponent);
  }
  return static_cast<int32_t>(p);
}

}  // namespace

void int_result::put(const int_result& child) {
  if (!has_value) {
    value = child.value;
    // Arithmetic keeps the set of the first child: x + 1 still carries the set of x and can be
    // stepped by SUCC, while 1 + x carries none.
    set = child.set;
    has_value = true;
    return;
  }
  const int32_t c = child.value;
  // Receives the result, so that value still holds the left operand when an overflow is reported.
  // Operations group to the left: MINUS over 10, 3, 2 goes 10, 7, 5.
  int32_t r = 0;
  switch (kind) {
    case S::PLUS:
      if (__builtin_add_overflow(value, c, &r)) overflow(value, "+", c);
      value = r;
      break;
    case S::TIMES:
      if (__builtin_mul_overflow(value, c, &r)) overflow(value, "*", c);
      value = r;
      break;
    case S::MINUS:
      if (__builtin_sub_overflow(value, c, &r)) overflow(value, "-", c);
      value = r;
      break;
    case S::DIVIDE:
      if (c == 0) throw exc::ZeroDivisionExc(exc::Exc::FileLine{"eval", 761}, "");
      // The one quotient that does not fit: -2147483648 / -1 would be 2147483648.
      if (c == -1 && value == std::numeric_limits<int32_t>::min()) overflow(value, "/", c);
      value /= c;
      break;
    case S::MODULO:
      if (c == 0) throw exc::ZeroDivisionExc(exc::Exc::FileLine{"eval", 770}, "");
      value = aux::modulus(value, c);
      break;
    case S::POWER: value = power(value, c); break;
    case S::PRED:
    case S::SUCC:
      // Taken from the operand before the step and kept in the result, so a nested SUCC(SUCC(x))
      // goes on in the same set.
      set = child.set;
      if (set.size() == 0) noColourSet("int_result", kind, std::to_string(c));
      // A value that is no member (a step beyond an acyclic end) has no
      // neighbours.
      if (!set.member(c)) {
        value = -1;
      } else {
        value = kind == S::PRED ? set.pred(c) : set.succ(c);
      }
      break;
    // Reached only from the second child on: a single child is taken over above whatever the kind,
    // which lets wrapper nodes such as VALUE_EXPRESSION pass their value through.
    default: throw exc::Exc(exc::Exc::FileLine{"eval", 781}, "illegal operator in int_result::put");
  }
}

void int_result::finish(const int_result& /*post*/) {}

std::string int_result::toString() const { return aux::toString(value); }

void string_result::put(const string_result& child) {
  if (!has_value) {
    value = child.value;
    set = child.set;
    has_value = true;
    return;
  }
  switch (kind) {
    case S::PRED:
    case S::SUCC:
      set = child.set;
      if (set.size() == 0) noColourSet("string_result", kind, "\"" + child.value + "\"");
      value = kind == S::PRED ? set.pred(child.value) : set.succ(child.value);
      break;
    // Appends in child order: "a", "b", "c" gives "abc".
    case S::CONCAT: value += child.value; break;
    default:
      throw exc::Exc(exc::Exc::FileLine{"eval", 1017},
                     std::string("illegal operator in string_result::put <") + Symbol::name(kind) + ">\n");
  }
}

void string_result::finish(const string_result& /*post*/) {}

int_result col_expr_int_generator::pre_order(const colexpr_node& node) {
  int_result r(node.kind);
  switch (node.kind) {
    case S::INTEGER:
    case S::TRUE:
    case S::FALSE: r.value = boost::get<int>(node.value); break;
    case S::IDENT:
      // Functions are tried first, as in the type inference. Their value carries no set, so PRED
      // or SUCC of one raises.
      if (const functions::Function* f = namedFunction(env_, node.text)) {
        r.value = namedValue(*f);
      } else {
        r.value = env_.getIntVarValue(node.text);
        r.set = env_.getIntColorset(env_.getVarColorsetName(node.text));
      }
      break;
    case S::PRED:
    // Without this, put would take the operand over unstepped.
    case S::SUCC: r.has_value = true; break;
    default: break;
  }
  // Any other node has a value only from its children.
  if (node.children.empty() && node.kind != S::INTEGER && node.kind != S::TRUE && node.kind != S::FALSE &&
      node.kind != S::IDENT) {
    // Without the exception such a leaf would pass for the integer 0, the default of value.
    throw exc::Exc(VESK_HERE, "no integer value in col_expr_int_generator::pre_order <" + printable(node) + ">\n");
  }
  return r;
}

int_result col_expr_int_generator::post_order(const colexpr_node& node) { return int_result(node.kind); }

int_result col_expr_int_generator::in_order(const colexpr_node& node) { return int_result(node.kind); }

string_result col_expr_string_generator::pre_order(const colexpr_node& node) {
  string_result r(node.kind);
  switch (node.kind) {
    case S::STRING: r.value = boost::get<std::string>(node.value); break;
    case S::IDENT:
      if (namedFunction(env_, node.text) != nullptr) {
        // Named functions yield integers only, so one used where a string is wanted is an error.
        throw exc::Exc(exc::Exc::FileLine{"eval", 1061},
                       "string function not supported in col_expr_string_generator::pre_order");
      }
      r.value = env_.getStringVarValue(node.text);
      r.set = env_.getStringVarColorset(node.text);
      break;
    case S::PRED:
    case S::SUCC: r.has_value = true; break;
    default: break;
  }
  return r;
}

string_result col_expr_string_generator::post_order(const colexpr_node& node) { return string_result(node.kind); }

string_result col_expr_string_generator::in_order(const colexpr_node& node) { return string_result(node.kind); }

}  // namespace vesk::colexpr
