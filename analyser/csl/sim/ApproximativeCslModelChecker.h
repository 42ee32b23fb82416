// The approximative CSL checker: a time-bounded probability formula is
// decided on the transient distribution that explicit fast adaptive
// uniformization computes, one computation per formula, with a predicate
// that tells the engine which states satisfy the path formula. Everything
// runs on the calling thread.
#pragma once

#include <iosfwd>
#include <list>
#include <memory>

#include "analyser/csl/CSLFormula.h"
#include "analyser/csl/sim/CslStateFormulas.h"
#include "analyser/simulation/ExplicitFAU.h"
#include "analyser/simulation/SimulationOptions.h"

namespace kelvor::csl {

template <class MarkovModel_, class Atom>
class ApproximativeCslModelChecker {
 public:
  using Formula = CSLFormula<Atom>;
  using FormulaList = std::list<Formula>;
  using Rep = vesk::formula::FormulaRep;
  using StateFormulas = CslStateFormulas<MarkovModel_, Atom>;
  using Judgement = kelvor::simulation::fau::Judgement;

  ApproximativeCslModelChecker(MarkovModel_& model, kelvor::simulation::SimulationOptions& options, std::ostream& out);

  void check(const FormulaList& formulas);
  // One normalised formula.
  void check(const Rep* formula);
  // The engine's question about a state: its marking, its time a, the
  // second time b and whether it is dead.
  Judgement checkFunctionArgument(kelvor::simulation::MarkingPtr marking, double a, double b, bool dead);
  Judgement evalPathFormula(const Rep* path);
  bool evalStateFormula(const Rep* formula) const;
  double checkEndTime(const Rep* formula) const { return stateFormulas.checkEndTime(formula); }
  void setPlaceIds(const Rep* formula) const { stateFormulas.setPlaceIds(formula); }

  // p against the bound b under the comparison kind, exactly.
  static bool holds(typename Formula::TType comparison, double p, double b);

 private:
  MarkovModel_& model;
  kelvor::simulation::SimulationOptions& options;
  std::ostream& out;
  double lowerBound = -1;
  double upperBound = -1;
  kelvor::simulation::MarkingPtr stateMarking;
  const Rep* pathFormula = nullptr;
  double stepStart = 0;
  double stepEnd = 0;
  bool deadlock = false;
  StateFormulas stateFormulas;
};

}  // namespace kelvor::csl

#include "analyser/ctmc/chain/MarkovModel.h"

namespace kelvor::csl {
extern template class ApproximativeCslModelChecker<kelvor::ctmc::MarkovModel, vesk::il::ILFormula>;
}  // namespace kelvor::csl
