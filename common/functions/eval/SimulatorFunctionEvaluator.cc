/*
 * Computes the node kinds that depend on model time, on earlier points of a trace or on place
 * names composed at run time. The time-dependent hooks first pass the argument through extended(),
 * which turns down one that carries no time, and the derivatives then follow its predecessor links
 * back along the trace. op_LOOKUP makes do with a plain argument and ends either in a grid move or
 * in the id of the composed name.
 */
#include "common/functions/eval/SimulatorFunctionEvaluator.h"

#include <string>

#include "common/functions/FunctionExceptions.h"
#include "common/functions/repr/Truncation.h"

namespace vesk::functions {

const ExtendedFunctionArgument& SimulatorFunctionEvaluator<double>::extended(const RFDAGS& node,
                                                                             const FunctionArgument* a) const {
  const auto* e = dynamic_cast<const ExtendedFunctionArgument*>(a);
  // Null and plain arguments alike give a null cast. forbidden() must not return, since e is
  // dereferenced next.
  if (e == nullptr) forbidden(node);
  return *e;
}

double SimulatorFunctionEvaluator<double>::op_SCHEDULED(const RFDAGS& node, const FunctionArgument* a) const {
  const double start = child(node, 0, a);
  const double period = child(node, 1, a);
  const double end = child(node, 2, a);
  const double t = extended(node, a).getTime();
  // With start 5, period 2 and end 10, t = 3 gives 5, t = 6 gives 8, and t = 9 gives 0 because 11
  // lies past the end.
  if (start >= t) return start;
  if (period > 0 && end >= t + period) return t + period;
  return 0;
}

double SimulatorFunctionEvaluator<double>::op_LOOKUP(const RFDAGS& node, const FunctionArgument* a) const {
  const auto& c = node.children;
  if (c.empty()) forbidden(node);
  if (c.back().type == Symbol::GRIDLOOKUP) {
    if (c.back().children.empty()) forbidden(node);
    return compute_(c.back().children.back(), a);
  }
  // Name parts stand at even positions and index expressions at odd ones: cell_, 3, _, 4 composes
  // cell_3_4.
  std::string name = c[0].name;
  for (size_t i = 1; i < c.size(); ++i) {
    if (i % 2 == 1)
      name += std::to_string(truncateToLow32(compute_(c[i], a)));
    else
      name += c[i].name;
  }
  const auto it = placeIds.find(name);
  if (it == placeIds.end()) throw UnresolvedVariableException(VESK_HERE, name, node.toString());
  return variable(it->second, node, a);
}

double SimulatorFunctionEvaluator<double>::op_TIME(const RFDAGS& node, const FunctionArgument* a) const {
  return extended(node, a).getTime();
}

double SimulatorFunctionEvaluator<double>::op_DERIVATIVE(const RFDAGS& node, const FunctionArgument* a) const {
  const ExtendedFunctionArgument& now = extended(node, a);
  const ExtendedFunctionArgument* before = now.getPredecessor();
  if (before == nullptr) return 0;
  const RFDAGS& f = node.children.at(0);
  return (compute_(f, &now) - compute_(f, before)) / (now.getTime() - before->getTime());
}

double SimulatorFunctionEvaluator<double>::op_DERIVATIVE2(const RFDAGS& node, const FunctionArgument* a) const {
  const ExtendedFunctionArgument& now = extended(node, a);
  const ExtendedFunctionArgument* p = now.getPredecessor();
  if (p == nullptr || p->getPredecessor() == nullptr) return 0;
  const ExtendedFunctionArgument* q = p->getPredecessor();
  const RFDAGS& f = node.children.at(0);
  const double fa = compute_(f, &now), fp = compute_(f, p), fq = compute_(f, q);
  // Values 0, 1 and 4 at times 0, 1 and 2 give the slopes d0 = 1 and d1 = 3, hence 2.
  const double d1 = (fa - fp) / (now.getTime() - p->getTime());
  const double d0 = (fp - fq) / (p->getTime() - q->getTime());
  return (d1 - d0) / (now.getTime() - p->getTime());
}

}  // namespace vesk::functions
