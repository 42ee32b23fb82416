// The contest step of the analysis pipeline: an algorithm of the
// ctl-rs-algorithm choice on the run's interface, and the contest checker
// over the property list on standard output (or any stream).
#pragma once

#include <chrono>
#include <cstdint>
#include <iostream>
#include <list>
#include <string>

#include "analyser/ctl/checker/CtlStep.h"
#include "analyser/mcc/MccModelChecker.h"

namespace kelvor::mcc {

template <class NetDD, class Atom>
void modelCheckMCC(const kelvor::dd_alg::ReachAlgoGen<NetDD>& choice, NetDD& netDD, uint32_t showIt,
                   const typename NetDD::DD& m0, const typename NetDD::DD& rs,
                   const std::list<kelvor::ctl::CTLFormula<Atom>>& formulas, const std::list<std::string>& ids,
                   std::ostream& out, std::chrono::steady_clock::time_point startUp) {
  kelvor::ctl::CtlStepSetup<NetDD> setup(choice, netDD, showIt, rs);
  MccModelChecker<NetDD, Atom> checker(m0, rs, setup.algorithm(), out, startUp);
  checker.check(formulas, ids);
}

}  // namespace kelvor::mcc
