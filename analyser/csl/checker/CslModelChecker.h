// The numerical checker of CSL and CSRL formulas on the finite chain of a
// stochastic net. One template over the reachability model and the atom.
#pragma once

#include <ostream>
#include <vector>

#include "analyser/csl/CSLFormula.h"
#include "common/formula/FormulaRep.h"
#include "common/idd/ILMakeDD.h"

namespace kelvor::csl {

template <class Model, class Atom>
class CslModelChecker {
 public:
  using Formula = CSLFormula<Atom>;

  // True when every atom names only known places; unknown names go to the
  // error stream, so the stream is not written. Pending nodes are kept on
  // the heap: formulas from long texts are deep.
  static bool namesCheck_(const Formula& f, std::ostream& out) {
    (void)out;
    std::vector<const vesk::formula::FormulaRep*> pending{f.getRep()};
    while (!pending.empty()) {
      const vesk::formula::FormulaRep* rep = pending.back();
      pending.pop_back();
      if (rep == nullptr) continue;
      const Formula node(rep);
      if (node.getToken() == Formula::ATOM) {
        if (!vesk::il::checkVarNames(node.getAtomic())) return false;
        continue;
      }
      pending.push_back(rep->getRight());
      pending.push_back(rep->getDown());
    }
    return true;
  }
};

}  // namespace kelvor::csl
