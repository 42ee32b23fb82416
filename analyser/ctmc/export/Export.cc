/*
 * Prepares a transition's rate for the exporters as a function of its own, leaving the one stored
 * in the model untouched. exportedRate picks the form, and hasValueWithoutNumber then searches the
 * finished tree for constants that would print as unreadable text, which ends in an exception
 * instead of a result.
 */
#include "analyser/ctmc/export/Export.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analyser/net/ptnet/Trans.h"
#include "common/exc/Exc.h"
#include "common/functions/Function.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/repr/MassActionFunction.h"
#include "common/functions/repr/SimulatorFunction.h"

namespace kelvor::ctmc {

namespace {

// A value written as text that no reader takes for a number: "nan", "-inf"
// (+infinity is written "oo").
bool hasValueWithoutNumber(const vesk::functions::Function& f) {
  const auto* simulator = dynamic_cast<const vesk::functions::SimulatorFunction*>(&f);
  if (simulator == nullptr) return false;
  // Depth-first walk with a stack of its own, so a deep expression does not use up the call stack.
  // The pointers lead into the tree of f, which stays unchanged meanwhile. Functions of other
  // types are not searched and count as having no such value.
  std::vector<const vesk::functions::RFDAGS*> pending{&simulator->getRoot()};
  while (!pending.empty()) {
    const vesk::functions::RFDAGS* node = pending.back();
    pending.pop_back();
    if (node->type == vesk::functions::Symbol::VALUE && (std::isnan(node->value) || node->value == -HUGE_VAL))
      return true;
    for (const vesk::functions::RFDAGS& child : node->children) pending.push_back(&child);
  }
  return false;
}

}  // namespace

vesk::functions::Function* exportedRate(FiniteCTMCModel& model, uint32_t t) {
  const vesk::functions::Function* rate = model.rateFunctions.at(t);
  const kelvor::ptnet::Trans* trans = model.getTrDetails(t).trans;
  std::unique_ptr<vesk::functions::Function> exported;
  const auto* ma = dynamic_cast<const vesk::functions::MassActionFunction*>(rate);
  // The arithmetic form needs the net transition, so a mass-action rate on a reward record without
  // one takes the copying branch.
  if (trans != nullptr && ma != nullptr) {
    exported.reset(model.netFunctions.bma2arithmetic(ma, trans));
  } else {
    exported.reset(rate->copy());
    exported->substituteFunctions(model.getBuilder().registry());
  }
  // A dead transition's rate is never evaluated before: its text would be
  // written with "nan" in it.
  if (hasValueWithoutNumber(*exported)) {
    const std::string name = trans != nullptr ? "transition " + trans->getName() + " (" + trans->getFunction() + ")"
                                              : "reward transition y_inc_" + std::to_string(t);
    throw vesk::exc::Exc(VESK_HERE,
                         "the rate of the " + name + " holds a value that is not a number: it cannot be exported");
  }
  // Until here the unique_ptr owns the function, so the throw above frees it.
  return exported.release();
}

}  // namespace kelvor::ctmc
