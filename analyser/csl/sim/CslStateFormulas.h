// The state formulas of CSL on one marking, the horizon a formula needs and
// the binding of the place names in its bounds: what the simulative and the
// approximative checkers share. Nothing here needs a run: a marking, and
// whether it is dead, is all.
//
// Evaluation works on the formula nodes themselves and changes nothing, so
// several workers may evaluate the same formulas at once; binding and the
// horizon belong to the coordinating thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

#include "analyser/csl/CSLFormula.h"
#include "analyser/csl/CSLLabel.h"
#include "analyser/rewards/RewardEvaluator.h"
#include "common/formula/FormulaRep.h"
#include "common/functions/FunctionArgument.h"

namespace kelvor::csl {

// The time that means "never": no further event, the horizon of
// steady-state runs.
inline constexpr double kNever = 4294967295.0;

// The lock that every worker writing on the shared stream takes.
std::mutex& sharedOutMutex();
// Writes the text under that lock.
void writeShared(std::ostream& out, const std::string& text);

template <class Model, class Atom>
class CslStateFormulas {
 public:
  using Formula = CSLFormula<Atom>;
  using Label = CSLLabel<Atom>;
  using TType = typename Formula::TType;
  using Rep = vesk::formula::FormulaRep;
  using Function = vesk::functions::Function;
  using Marking = vesk::functions::FunctionArgument;

  // Messages about kinds that are no state formula go to out.
  CslStateFormulas(Model& model, std::ostream& out);

  static const Label& label(const Rep* f) { return static_cast<const Label&>(*f->getLabel()); }
  static TType token(const Rep* f) { return label(f).getToken(); }

  // dead: no transition can fire in the marking (DEADLOCK).
  bool evalStateFormula(const Rep* f, const Marking& marking, bool dead) const;
  // Places are looked up by name at every evaluation.
  bool evalAtomic(const Atom& atom, const Marking& marking) const;
  // A comparison node (<, <=, >, >=, =, !=) of its two functions.
  bool abstractAtomic(const Rep* comparison, const Marking& marking) const;

  // A bound on the marking, or on the net's initial marking when there is
  // none yet; an absent bound and a value that is not a number give 0.
  double boundValue(const Function* f, const Marking* marking) const;

  // The time up to which f needs a run: the largest upper time bound,
  // kNever with an unbounded or steady-state operator, -1 for none.
  double checkEndTime(const Rep* f) const;
  // Expands the place-name patterns of every bound, substitutes named
  // functions and binds the place names; an unknown place raises.
  void setPlaceIds(const Rep* f) const;

 private:
  Model& model_;
  std::ostream& out_;
  kelvor::rewards::RewardEvaluator<Model, Atom> atoms_;
  std::unique_ptr<Marking> initial_;
};

}  // namespace kelvor::csl

#include "analyser/ctmc/chain/MarkovModel.h"

namespace kelvor::csl {
extern template class CslStateFormulas<kelvor::ctmc::MarkovModel, vesk::il::ILFormula>;
}  // namespace kelvor::csl
