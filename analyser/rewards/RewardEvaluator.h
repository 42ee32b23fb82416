// The rewards one structure earns in one marking: the state rewards whose
// guards hold, over a span of time, plus the impulse rewards of the
// transition that just fired; or the impulse rewards of one firing. Used by the simulators, each worker with an
// evaluator of its own or one shared: an evaluation changes nothing.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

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

  // The entries with their place and transition names looked up once, for
  // evaluations in a loop. A name that is not in the orderings raises only
  // when an evaluation reaches it, as with the names themselves.
  struct ResolvedEntry {
    struct Op {
      int32_t token = 0;
      uint32_t place = kUnresolved;
      uint32_t value = 0;
      uint32_t upper = 0;
      int32_t down = -1;
      int32_t right = -1;
    };
    const RewardStructureEntry* entry = nullptr;
    std::vector<Op> guard;
    bool transitionReward = false;
    uint32_t transition = kUnresolved;
  };
  using Resolved = std::vector<ResolvedEntry>;

  // The transition of an evaluation in which no firing counts.
  static constexpr unsigned kNoFiring = 4294967295u;

  Resolved resolve(const RewardEntries* entries) const {
    Resolved resolved;
    if (entries == nullptr) return resolved;
    for (const auto& entry : *entries) {
      ResolvedEntry r;
      r.entry = entry.get();
      compile(entry->guard.getRep(), r.guard);
      r.transitionReward = entry->isTransitionReward();
      if (r.transitionReward) r.transition = find(transPos_, entry->getTrName());
      resolved.push_back(std::move(r));
    }
    return resolved;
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

  double evalReward(const Resolved& entries, const vesk::functions::FunctionArgument& marking, double t0, double t1,
                    unsigned firedTransition) const {
    const double d = t1 - t0;
    double sum = 0;
    for (const ResolvedEntry& entry : entries) {
      const bool holds = holdsIn(entry, marking);
      if (entry.transitionReward) {
        if (!countTransitionRewards || !holds) continue;
        if (entry.transition == kUnresolved) unordered();
        if (entry.transition == firedTransition) sum += value(*entry.entry, marking);
      } else if (holds) {
        sum += value(*entry.entry, marking) * d;
      }
    }
    return sum;
  }

  // The transition rewards one firing of transition earns in marking, the
  // marking it fired in.
  double evalFiring(const Resolved& entries, const vesk::functions::FunctionArgument& marking,
                    unsigned transition) const {
    if (!countTransitionRewards) return 0;
    double sum = 0;
    for (const ResolvedEntry& entry : entries)
      if (entry.transitionReward && entry.transition == transition && holdsIn(entry, marking))
        sum += value(*entry.entry, marking);
    return sum;
  }

  // Some transition reward reads the marking its firing fired in: its guard
  // may fail or its value is no constant.
  bool firingsReadMarkings(const Resolved& entries) const {
    for (const ResolvedEntry& entry : entries) {
      if (!entry.transitionReward) continue;
      const bool alwaysHolds =
          entry.guard.empty() || (entry.guard.size() == 1 && entry.guard.front().token == vesk::il::ILFormula::TRUE_);
      if (!alwaysHolds || entry.entry->reward == nullptr || !entry.entry->reward->isValue()) return true;
    }
    return false;
  }

  // Some entry rewards firings.
  bool hasTransitionRewards(const Resolved& entries) const {
    if (!countTransitionRewards) return false;
    for (const ResolvedEntry& entry : entries)
      if (entry.transitionReward) return true;
    return false;
  }

  bool evalAtomic(const Guard& guard, const vesk::functions::FunctionArgument& marking) const {
    return holdsIn(RepNode{guard.getRep()},
                   [&](const RepNode& n) { return marking.get(position(placePos_, n.label().getName())); });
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
  static constexpr uint32_t kUnresolved = 4294967295u;

  [[noreturn]] static void unordered() { throw vesk::exc::Exc(VESK_HERE, "getting unordered element"); }
  // Unknown names fail as the orderings' own lookups do.
  static uint32_t position(const Positions& positions, const std::string& name) {
    const uint32_t p = find(positions, name);
    if (p == kUnresolved) unordered();
    return p;
  }
  static uint32_t find(const Positions& positions, const std::string& name) {
    const auto it = positions.find(name);
    return it == positions.end() ? kUnresolved : it->second;
  }

  // A guard node as the formula holds it; read on the nodes themselves:
  // taking handles would count references on nodes that other workers read.
  struct RepNode {
    const vesk::formula::FormulaRep* rep;
    const vesk::il::ILLabel& label() const { return static_cast<const vesk::il::ILLabel&>(*rep->getLabel()); }
    int32_t token() const { return label().getToken(); }
    uint32_t value() const { return label().getValue(); }
    uint32_t upper() const { return label().getUpper(); }
    RepNode down() const { return {rep->getDown()}; }
    RepNode right() const { return {rep->getRight()}; }
  };
  // A node of a resolved guard.
  struct OpNode {
    const std::vector<typename ResolvedEntry::Op>* ops;
    int32_t index;
    const typename ResolvedEntry::Op& op() const { return (*ops)[static_cast<size_t>(index)]; }
    int32_t token() const { return op().token; }
    uint32_t value() const { return op().value; }
    uint32_t upper() const { return op().upper; }
    OpNode down() const { return {ops, op().down}; }
    OpNode right() const { return {ops, op().right}; }
  };

  // Appends the node and its operands; returns its index.
  int32_t compile(const vesk::formula::FormulaRep* node, std::vector<typename ResolvedEntry::Op>& ops) const {
    const RepNode n{node};
    const auto index = static_cast<int32_t>(ops.size());
    ops.push_back({n.token(), kUnresolved, n.value(), n.upper(), -1, -1});
    using F = vesk::il::ILFormula;
    switch (n.token()) {
      case F::VAR_IN:
      case F::EQ:
      case F::NEQ:
      case F::GE:
      case F::LE:
      case F::LT:
      case F::GT: ops[static_cast<size_t>(index)].place = find(placePos_, n.label().getName()); break;
      case F::NEG: ops[static_cast<size_t>(index)].down = compile(node->getDown(), ops); break;
      case F::AND:
      case F::OR:
      case F::IMP:
      case F::RIMP:
      case F::EQV: {
        const int32_t down = compile(node->getDown(), ops);
        const int32_t right = compile(node->getRight(), ops);
        ops[static_cast<size_t>(index)].down = down;
        ops[static_cast<size_t>(index)].right = right;
        break;
      }
      default: break;
    }
    return index;
  }

  static bool holdsIn(const ResolvedEntry& entry, const vesk::functions::FunctionArgument& marking) {
    return entry.guard.empty() || holdsIn(OpNode{&entry.guard, 0}, [&](const OpNode& n) {
             if (n.op().place == kUnresolved) unordered();
             return marking.get(n.op().place);
           });
  }

  // The guard semantics, once for both forms of a guard.
  template <class Node, class Count>
  static bool holdsIn(const Node& node, const Count& count) {
    using F = vesk::il::ILFormula;
    switch (node.token()) {
      case F::FALSE_: return false;
      case F::TRUE_: return true;
      case F::VAR_IN: {
        const uint32_t v = count(node);
        return node.value() <= v && (node.upper() == vesk::il::INFTY || v < node.upper());
      }
      case F::EQ: return count(node) == node.value();
      case F::NEQ: return count(node) != node.value();
      case F::GE: return count(node) >= node.value();
      case F::LE: return count(node) <= node.value();
      case F::LT: return count(node) < node.value();
      case F::GT: return count(node) > node.value();
      case F::NEG: return !holdsIn(node.down(), count);
      case F::AND: return holdsIn(node.down(), count) && holdsIn(node.right(), count);
      case F::OR: return holdsIn(node.down(), count) || holdsIn(node.right(), count);
      case F::IMP: return !holdsIn(node.down(), count) || holdsIn(node.right(), count);
      case F::RIMP: return holdsIn(node.down(), count) || !holdsIn(node.right(), count);
      case F::EQV: {
        const bool a = holdsIn(node.down(), count);
        const bool b = holdsIn(node.right(), count);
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
