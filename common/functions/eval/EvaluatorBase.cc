#include "common/functions/eval/EvaluatorBase.h"

#include <cmath>
#include <cstdint>

#include "common/auxi/Arithmetic.h"
#include "common/exc/Exc.h"
#include "common/functions/FunctionExceptions.h"
#include "common/functions/eval/BookkeepingVectorBasedFunctionArgument.h"
#include "common/functions/eval/Comparison.h"
#include "common/functions/eval/SimulatorFunctionEvaluator.h"
#include "common/functions/repr/Truncation.h"

namespace vesk::functions {

namespace {

bool truth(double v) { return v != 0 || std::isnan(v); }

}  // namespace

#define VESK_EVALUATOR_BASE \
  template <class Concrete, class Value, class Arg, class Func, bool Raising> \
  Value EvaluatorBase<Concrete, Value, Arg, Func, Raising>

template <class Concrete, class Value, class Arg, class Func, bool Raising>
void EvaluatorBase<Concrete, Value, Arg, Func, Raising>::forbidden(const RFDAGS& node) const {
  throw ForbiddenOperationException(VESK_HERE, node.type, node.toString());
}

VESK_EVALUATOR_BASE::variable(unsigned id, const RFDAGS& node, const Arg* a) const {
  if (a == nullptr)
    throw vesk::exc::Exc(VESK_HERE, "no argument to read variable " + node.toString() + " from");
  return static_cast<Value>(a->get(id));
}

VESK_EVALUATOR_BASE::compute_(const RFDAGS& node, const Arg* a) const {
  const auto& c = node.children;
  const Concrete& s = self();
  switch (node.type) {
    case Symbol::VALUE:
    case Symbol::ENUM: return node.value;
    case Symbol::FUNCTION:
    case Symbol::IDENT:
    case Symbol::VARREF: return variable(node.id, node, a);
    case Symbol::ADD:
    case Symbol::SUM: {
      Value r = 0;
      for (size_t i = 0; i < c.size(); ++i) r = i == 0 ? child(node, 0, a) : r + child(node, i, a);
      return r;
    }
    case Symbol::MUL:
    case Symbol::PROD: {
      Value r = 1;
      for (size_t i = 0; i < c.size(); ++i) r = i == 0 ? child(node, 0, a) : r * child(node, i, a);
      return r;
    }
    case Symbol::MINUS: return child(node, 0, a) - child(node, 1, a);
    case Symbol::UMINUS: return -child(node, 0, a);
    case Symbol::POW: return std::pow(child(node, 0, a), child(node, 1, a));
    case Symbol::SQR: {
      const Value v = child(node, 0, a);
      return v * v;
    }
    case Symbol::SIN: return std::sin(child(node, 0, a));
    case Symbol::ASIN: return std::asin(child(node, 0, a));
    case Symbol::ABS: return vesk::aux::absolute(child(node, 0, a));
    case Symbol::CEIL: return std::ceil(child(node, 0, a));
    case Symbol::FLOOR: return std::floor(child(node, 0, a));
    case Symbol::EXP: return std::exp(child(node, 0, a));
    case Symbol::COS: return std::cos(child(node, 0, a));
    case Symbol::ACOS: return std::acos(child(node, 0, a));
    case Symbol::TAN: return std::tan(child(node, 0, a));
    case Symbol::ATAN: return std::atan(child(node, 0, a));
    case Symbol::BINOMIAL: return vesk::aux::binomialCoefficient(child(node, 0, a), child(node, 1, a));
    case Symbol::LINLOG: return function->LinLog(child(node, 0, a), a);
    case Symbol::NLINLOG: return function->NLinLog(child(node, 0, a), a);
    case Symbol::EQ: return EQ<Value>::op(child(node, 0, a), child(node, 1, a)) ? 1 : 0;
    case Symbol::NEQ: return NE<Value>::op(child(node, 0, a), child(node, 1, a)) ? 1 : 0;
    case Symbol::LEQ: return LE<Value>::op(child(node, 0, a), child(node, 1, a)) ? 1 : 0;
    case Symbol::GEQ: return GE<Value>::op(child(node, 0, a), child(node, 1, a)) ? 1 : 0;
    case Symbol::LESS: return L<Value>::op(child(node, 0, a), child(node, 1, a)) ? 1 : 0;
    case Symbol::GREAT: return G<Value>::op(child(node, 0, a), child(node, 1, a)) ? 1 : 0;
    case Symbol::NOT: return child(node, 0, a) == 0 ? 1 : 0;
    case Symbol::AND: return !truth(child(node, 0, a)) ? 0 : (truth(child(node, 1, a)) ? 1 : 0);
    case Symbol::OR: return truth(child(node, 0, a)) ? 1 : (truth(child(node, 1, a)) ? 1 : 0);
    case Symbol::XOR: return truth(child(node, 0, a)) != truth(child(node, 1, a)) ? 1 : 0;
    case Symbol::IF: return !truth(child(node, 0, a)) ? 1 : (truth(child(node, 1, a)) ? 1 : 0);
    case Symbol::IFB: return truth(child(node, 0, a)) ? 1 : (!truth(child(node, 1, a)) ? 1 : 0);
    case Symbol::IFF: return truth(child(node, 0, a)) == truth(child(node, 1, a)) ? 1 : 0;
    case Symbol::MIN:
    case Symbol::MAX: {
      if (c.empty()) forbidden(node);
      Value r = child(node, 0, a);
      for (size_t i = 1; i < c.size(); ++i) {
        const Value v = child(node, i, a);
        if (node.type == Symbol::MIN ? r > v : v > r) r = v;
      }
      return r;
    }
    case Symbol::HASH: return static_cast<Value>(c.size());
    case Symbol::COUNT:
    case Symbol::COUNTEXPANSION:
      if (c.empty()) forbidden(node);
      return compute_(c.back(), a);
    case Symbol::LOOKUP: return s.op_LOOKUP(node, a);
    case Symbol::MASSACTION:
    case Symbol::BIOMASS: return s.op_MA(node, a);
    case Symbol::BIOLEVEL: return s.op_BIOLEVEL(node, a);
    case Symbol::DIV: return s.op_DIV(node, a);
    case Symbol::MOD: return s.op_MOD(node, a);
    case Symbol::SQRT: return s.op_SQRT(node, a);
    case Symbol::LOG: return s.op_LOG(node, a);
    case Symbol::LOG10: return s.op_LOG10(node, a);
    case Symbol::PRED: return s.op_PRED(node, a);
    case Symbol::SUCC: return s.op_SUCC(node, a);
    case Symbol::MOVE2DGRID: return s.op_MOVE2DGRID(node, a);
    case Symbol::COUNTXY: {
      if (const auto* b = dynamic_cast<const BookkeepingVectorBasedFunctionArgument*>(a))
        return static_cast<Value>(b->valueByVar(c.at(0).id, c.at(1).id));
      const uint32_t x = truncateToLow32(child(node, 0, a));
      const uint32_t y = truncateToLow32(child(node, 1, a));
      if (a == nullptr) throw vesk::exc::Exc(VESK_HERE, "no argument for CountXY");
      return function->CountXY(x, y, c.at(2), c.at(3), c.at(4), c.at(5), a);
    }
    case Symbol::TIME: return s.op_TIME(node, a);
    case Symbol::DERIVATIVE: return s.op_DERIVATIVE(node, a);
    case Symbol::DERIVATIVE2: return s.op_DERIVATIVE2(node, a);
    case Symbol::IMMEDIATE:
    case Symbol::DETERMINISTIC: return child(node, 0, a);
    case Symbol::SCHEDULED: return s.op_SCHEDULED(node, a);
    default: break;
  }
  forbidden(node);
}

VESK_EVALUATOR_BASE::op_MA(const RFDAGS& node, const Arg*) const { forbidden(node); }

VESK_EVALUATOR_BASE::op_BIOLEVEL(const RFDAGS& node, const Arg*) const { forbidden(node); }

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

template class EvaluatorBase<SimulatorFunctionEvaluator<double>, double, FunctionArgument, SimulatorFunction,
                             true>;

}  // namespace vesk::functions
