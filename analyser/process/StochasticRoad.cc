/*
 * Decides from the registered options which stochastic steps run. The tests on options share one
 * lookup that throws for an unregistered name, so a misspelt name cannot pass for an option that
 * is not set. The step choice builds on the analysis request, and selectSimulator is the only
 * function here that changes the registry.
 */
#include "analyser/process/StochasticRoad.h"

#include <ostream>

#include "analyser/options/BasicOption.h"
#include "common/exc/Exc.h"

namespace kelvor::process {

namespace {

const kelvor::options::Option& option(const kelvor::options::OptionsRegistry& registry, const char* name) {
  const kelvor::options::Option* found = registry.getOption(name);
  if (found == nullptr) throw vesk::exc::Exc(VESK_HERE, std::string("option not registered: ") + name);
  return *found;
}

bool hasValue(const kelvor::options::OptionsRegistry& registry, const char* name) {
  return option(registry, name).hasValue();
}

bool given(const kelvor::options::OptionsRegistry& registry, const char* name) {
  return option(registry, name).explicitlySet();
}

bool isTrue(const kelvor::options::OptionsRegistry& registry, const char* name) {
  // The value is read only once there is one, so a switch without a value counts as off.
  const auto& o = option(registry, name);
  return o.hasValue() && o.getValue<kelvor::options::BasicOption<bool>>();
}

}  // namespace

bool takesSimulativeRoad(const kelvor::options::OptionsRegistry& registry) {
  return hasValue(registry, "simulative") || hasValue(registry, "approximative") || given(registry, "ltl-file");
}

// Keeps the same order as the branches of IddRSBased::simulativeAnalysis: with both transient and
// performability set, transient wins in both places.
std::string simulativeAnalysisRequest(const kelvor::options::OptionsRegistry& registry) {
  if (hasValue(registry, "transient")) return "transient";
  if (isTrue(registry, "steady-state")) return "steady-state";
  if (hasValue(registry, "performability")) return "performability";
  return "";
}

SimulativeStep simulativeStep(const kelvor::options::OptionsRegistry& registry) {
  if (given(registry, "ltl-file")) return SimulativeStep::ltlChecking;
  if (given(registry, "csl-file"))
    return hasValue(registry, "approximative") ? SimulativeStep::cslApproximative : SimulativeStep::cslSimulative;
  // Since steady-state must be on, --steady-state=0 falls through to the test for observe.
  if (!simulativeAnalysisRequest(registry).empty()) return SimulativeStep::analysis;
  if (hasValue(registry, "observe")) return SimulativeStep::traceGeneration;
  return SimulativeStep::simulation;
}

void selectSimulator(kelvor::options::OptionsRegistry& registry) {
  kelvor::options::Option& algorithm = *registry.getOption("sim-algorithm");
  if (hasValue(registry, "approximative") && !given(registry, "ltl-file")) {
    algorithm.onParse("99");
    auto* runs = dynamic_cast<kelvor::options::BasicOption<int>*>(registry.getOption("sim-runs"));
    if (runs == nullptr) throw vesk::exc::Exc(VESK_HERE, "option not registered: sim-runs");
    // Replaces a number of runs the user gave. The check above also catches an option of another
    // value type, for which dynamic_cast yields null.
    runs->setValue(1);
  } else if (given(registry, "sim-input-file")) {
    algorithm.onParse("98");
  }
}

bool asksForChain(const kelvor::options::OptionsRegistry& registry, bool cslRequested) {
  if (cslRequested) return true;
  // These switches must be on, so --print-size=0 does not ask for the chain; the options in the
  // second list count as soon as they have a value.
  for (const char* name : {"print-ctmc", "print-rates", "print-states", "print-size", "steady-state"})
    if (isTrue(registry, name)) return true;
  for (const char* name :
       {"list-rewards", "print-Reward-vector", "export-prism", "export-mrmc", "transient", "performability"})
    if (hasValue(registry, name)) return true;
  return false;
}

void noteLTLFormulas(const LTLFormulaList& formulas, std::ostream& os, const ForwardTest& hasForwardOperator) {
  if (formulas.empty()) {
    os << "no ltl formulas?\n";
    return;
  }
  for (const auto& f : formulas) {
    if (hasForwardOperator(f)) {
      os << "forward operators are not supported in this version\n";
      return;
    }
  }
}

void noteCSLFormulas(const CSLFormulaList& formulas, std::ostream& os) {
  if (formulas.empty()) os << "no csl formulas?\n";
}

}  // namespace kelvor::process
