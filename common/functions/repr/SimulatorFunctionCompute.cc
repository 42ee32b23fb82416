// Direct evaluation of an expression tree: IEEE arithmetic, exact
// comparisons, nothing cached or changed, so one function may be evaluated
// by many threads at once, each on its own argument.
#include <cmath>
#include <cstdint>
#include <limits>

#include "common/auxi/Arithmetic.h"
#include "common/exc/Exc.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/FunctionExceptions.h"
#include "common/functions/repr/SimulatorFunction.h"
#include "common/functions/repr/Truncation.h"

namespace vesk::functions {

namespace {

bool truth(double v) { return v != 0 || std::isnan(v); }

unsigned readVariable(unsigned id, const RFDAGS& node, const FunctionArgument* a) {
  if (a == nullptr)
    throw vesk::exc::Exc(VESK_HERE, "no argument to read variable " + node.toString() + " from");
  return a->get(id);
}

unsigned readVariable(const RFDAGS& node, const FunctionArgument* a) { return readVariable(node.id, node, a); }

}  // namespace

double SimulatorFunction::compute(FunctionArgument* argument, unsigned) const {
  return compute_(root_, argument);
}

double SimulatorFunction::compute_(const RFDAGS& node, FunctionArgument* a) const {
  using namespace Symbol;
  const auto& c = node.children;
  auto child = [&](size_t i) { return compute_(c.at(i), a); };
  switch (node.type) {
    case VALUE:
    case ENUM: return node.value;
    case IDENT:
    case VARREF: return static_cast<double>(readVariable(node, a));
    case ADD:
    case SUM: {
      double r = 0;
      for (size_t i = 0; i < c.size(); ++i) r = i == 0 ? child(0) : r + child(i);
      return r;
    }
    case MUL:
    case PROD: {
      double r = 1;
      for (size_t i = 0; i < c.size(); ++i) r = i == 0 ? child(0) : r * child(i);
      return r;
    }
    case MINUS: return child(0) - child(1);
    case UMINUS: return -child(0);
    case DIV: return child(0) / child(1);
    case MOD: {
      const int32_t x = truncateToInt32(child(0));
      const int32_t y = truncateToInt32(child(1));
      if (y == 0) throw DivisionByZeroException(VESK_HERE);
      if (y == -1) return 0;  // also INT32_MIN % -1, which would trap
      return static_cast<double>(x % y);
    }
    case POW: return std::pow(child(0), child(1));
    case SQR: {
      const double v = child(0);
      return v * v;
    }
    case SQRT: return std::sqrt(child(0));
    case SIN: return std::sin(child(0));
    case ASIN: return std::asin(child(0));
    case ABS: return std::fabs(child(0));
    case CEIL: return std::ceil(child(0));
    case FLOOR: return std::floor(child(0));
    case EXP: return std::exp(child(0));
    case COS: return std::cos(child(0));
    case ACOS: return std::acos(child(0));
    case TAN: return std::tan(child(0));
    case ATAN: return std::atan(child(0));
    case LOG: return std::log(child(0));
    case LOG10: return std::log10(child(0));
    case BINOMIAL: return vesk::aux::binomialCoefficient(child(0), child(1));
    case LINLOG: return LinLog(child(0), a);
    case NLINLOG: return NLinLog(child(0), a);
    case EQ: return child(0) == child(1) ? 1 : 0;
    case NEQ: return child(0) != child(1) ? 1 : 0;
    case LEQ: return child(0) <= child(1) ? 1 : 0;
    case GEQ: return child(0) >= child(1) ? 1 : 0;
    case LESS: return child(0) < child(1) ? 1 : 0;
    case GREAT: return child(0) > child(1) ? 1 : 0;
    case NOT: return child(0) == 0 ? 1 : 0;
    case AND: return !truth(child(0)) ? 0 : (truth(child(1)) ? 1 : 0);
    case OR: return truth(child(0)) ? 1 : (truth(child(1)) ? 1 : 0);
    case XOR: return truth(child(0)) != truth(child(1)) ? 1 : 0;
    case IF: return !truth(child(0)) ? 1 : (truth(child(1)) ? 1 : 0);
    case IFB: return truth(child(0)) ? 1 : (!truth(child(1)) ? 1 : 0);
    case IFF: return truth(child(0)) == truth(child(1)) ? 1 : 0;
    case MIN: {
      if (c.empty()) return std::numeric_limits<double>::quiet_NaN();
      double r = child(0);
      for (size_t i = 1; i < c.size(); ++i) {
        const double v = child(i);
        if (r > v) r = v;
      }
      return r;
    }
    case MAX: {
      if (c.empty()) return std::numeric_limits<double>::quiet_NaN();
      double r = child(0);
      for (size_t i = 1; i < c.size(); ++i) {
        const double v = child(i);
        if (v > r) r = v;
      }
      return r;
    }
    case HASH: return static_cast<double>(c.size());
    case MOVE2DGRID: {
      const uint32_t x = truncateToLow32(child(0));
      const uint32_t y = truncateToLow32(child(1));
      const unsigned id = Move2DGrid(x, y, c.at(2), c.at(3));
      const double factor = child(4);
      return static_cast<double>(readVariable(id, node, a)) * factor;
    }
    case COUNTXY: {
      const uint32_t x = truncateToLow32(child(0));
      const uint32_t y = truncateToLow32(child(1));
      return CountXY(x, y, c.at(2), c.at(3), c.at(4), c.at(5), a);
    }
    case COUNT:
    case COUNTEXPANSION:
      if (c.empty()) break;
      return compute_(c.back(), a);
    default: break;
  }
  throw ForbiddenOperationException(VESK_HERE, node.type, node.toString());
}

double SimulatorFunction::LinLog(double v, const FunctionArgument* a) const {
  if (params_.empty() || params_.size() % 3 != 0)
    throw vesk::exc::Exc(VESK_HERE, "linlog not initialized correctly!");
  double s = 1;
  for (size_t i = 0; i < params_.size(); i += 3) {
    if (a == nullptr) throw vesk::exc::Exc(VESK_HERE, "no argument for linlog");
    const double m = a->get(params_[i]);
    s += static_cast<double>(params_[i + 2]) * std::log(m / static_cast<double>(params_[i + 1]));
  }
  return s * v;
}

double SimulatorFunction::NLinLog(double v, const FunctionArgument* a) const {
  const double x = LinLog(v, a);
  return 0 > x ? 0 : x;
}

double SimulatorFunction::MassAction(double, FunctionArgument*) const {
  throw ForbiddenOperationException(VESK_HERE, Symbol::MASSACTION, toString());
}

double SimulatorFunction::LevelInterpretation(double, double, FunctionArgument*) const {
  throw ForbiddenOperationException(VESK_HERE, Symbol::BIOLEVEL, toString());
}

double SimulatorFunction::BinomialCoefficient(double n, double k) const {
  return vesk::aux::binomialCoefficient(n, k);
}

double SimulatorFunction::CountXY(unsigned x, unsigned y, const RFDAGS& xFirst, const RFDAGS& xLast,
                                  const RFDAGS& yFirst, const RFDAGS& yLast,
                                  const FunctionArgument* a) const {
  if (a == nullptr) throw vesk::exc::Exc(VESK_HERE, "no argument for CountXY");
  double count = 0;
  for (uint64_t i = xFirst.id, j = yFirst.id; i <= xLast.id && j <= yLast.id; ++i, ++j) {
    if (a->get(static_cast<unsigned>(i)) == x && a->get(static_cast<unsigned>(j)) == y) ++count;
  }
  return count;
}

double SimulatorFunction::GetConstantValue(FunctionArgument* argument) const {
  if (root_.type == Symbol::BIOMASS || root_.type == Symbol::MASSACTION)
    return compute_(root_.children.at(0), argument);
  return 0;
}

}  // namespace vesk::functions
