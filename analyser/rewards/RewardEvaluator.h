// The rewards one structure earns in one marking: the state rewards whose
// guards hold, over a span of time, plus the impulse rewards of the
// transition that just fired. Used by the simulators, each worker with an
// evaluator of its own or one shared: an evaluation changes nothing.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>

#include "analyser/rewards/RewardMap.h"
#include "common/exc/Exc.h"
#include "common/formula/ILFormula.h"
#include "common/formula/ILLabel.h"
#include "common/formula/Interval.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/eval/SimulatorFunctionEvaluator.h"
#include "common/functions/repr/SimulatorFunction.h"

namespace kelvor::rewards {

// Model gives the net and its orderings (getNet, getPlOrder, getTrOrder);
// Guard is the formula class of the guards.
template <class Model, class Guard = vesk::il::ILFormula>
class RewardEvaluator {
 public:
  // Names are resolved here, once, against the model's orderings.
  explicit RewardEvaluator(const Model* model, bool countTransitionRewards = true)
      : model(model), countTransitionRewards(countTransitionRewards) {
    const auto& plOrder = model->getPlOrder();
    for (uint32_t i = 0; i < plOrder.size(); ++i) placePos_.emplace(plOrder[i]->getName(), i);
    const auto& trOrder = model->getTrOrder();
    for (uint32_t i = 0; i < trOrder.size(); ++i) transPos_.emplace(trOrder[i]->getName(), i);
  }

  // Over t1 - t0; firedTransition is a position in the transition ordering,
  // all ones when none fired.
  double evalReward(const RewardEntries* entries, const vesk::functions::FunctionArgument& marking, double t0,
                    double t1, unsigned firedTransition) const {
    if (entries == nullptr || entries->empty()) return 0;
    const double d = t1 - t0;
    double sum = 0;
    for (const auto& entry : *entries) {
      if (entry->isTransitionReward()) {
        if (!countTransitionRewards) continue;
        if (!evalAtomic(entry->guard, marking)) continue;
        if (position(transPos_, entry->getTrName()) == firedTransition) sum += value(*entry, marking);
      } else if (evalAtomic(entry->guard, marking)) {
        sum += value(*entry, marking) * d;
      }
    }
    return sum;
  }

  bool evalAtomic(const Guard& guard, const vesk::functions::FunctionArgument& marking) const {
    return holds(guard.getRep(), marking);
  }

  // The value of a reward or bound function on the marking; NaN counts
  // as 0.
  static double functionValue(const vesk::functions::Function& f, const vesk::functions::FunctionArgument& marking) {
    double v;
    if (const auto* sf = dynamic_cast<const vesk::functions::SimulatorFunction*>(&f))
      v = vesk::functions::SimulatorFunctionEvaluator<double>(sf, {})(&marking);
    else
      v = f.compute(const_cast<vesk::functions::FunctionArgument*>(&marking), 0);
    return std::isnan(v) ? 0 : v;
  }

  const Model* model;
  bool countTransitionRewards;

 private:
  using Positions = std::unordered_map<std::string, uint32_t>;

  // Unknown names fail as the orderings' own lookups do.
  static uint32_t position(const Positions& positions, const std::string& name) {
    const auto it = positions.find(name);
    if (it == positions.end()) throw vesk::exc::Exc(VESK_HERE, "getting unordered element");
    return it->second;
  }

  // On the nodes themselves: taking handles would count references on
  // nodes that other workers read.
  bool holds(const vesk::formula::FormulaRep* node, const vesk::functions::FunctionArgument& marking) const {
    using F = vesk::il::ILFormula;
    const auto& label = static_cast<const vesk::il::ILLabel&>(*node->getLabel());
    const auto count = [&] { return marking.get(position(placePos_, label.getName())); };
    switch (label.getToken()) {
      case F::FALSE_: return false;
      case F::TRUE_: return true;
      case F::VAR_IN: {
        const uint32_t v = count();
        return label.getValue() <= v && (label.getUpper() == vesk::il::INFTY || v < label.getUpper());
      }
      case F::EQ: return count() == label.getValue();
      case F::NEQ: return count() != label.getValue();
      case F::GE: return count() >= label.getValue();
      case F::LE: return count() <= label.getValue();
      case F::LT: return count() < label.getValue();
      case F::GT: return count() > label.getValue();
      case F::NEG: return !holds(node->getDown(), marking);
      case F::AND: return holds(node->getDown(), marking) && holds(node->getRight(), marking);
      case F::OR: return holds(node->getDown(), marking) || holds(node->getRight(), marking);
      case F::IMP: return !holds(node->getDown(), marking) || holds(node->getRight(), marking);
      case F::RIMP: return holds(node->getDown(), marking) || !holds(node->getRight(), marking);
      case F::EQV: {
        const bool a = holds(node->getDown(), marking);
        const bool b = holds(node->getRight(), marking);
        return a == b;
      }
      default: return false;
    }
  }

  static double value(const RewardStructureEntry& entry, const vesk::functions::FunctionArgument& marking) {
    return functionValue(*entry.reward, marking);
  }

  Positions placePos_;
  Positions transPos_;
};

}  // namespace kelvor::rewards
