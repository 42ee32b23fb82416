/*
 * Chooses between two checkers for the same formulas and runs one of them to the end. If the chain
 * has timeless or timed transitions, a breadth-first search over the chain drives the checker;
 * otherwise the search comes from the given algorithm and works on the net's diagram interface.
 * Both checkers take the chain as their numerical model.
 */
#include "analyser/csl/checker/RunCslChecker.h"

#include <iostream>
#include <memory>

#include "analyser/dd_alg/GSPN_BFSReach.h"

namespace kelvor::csl {

bool checksOnChain(const kelvor::ctmc::FiniteCTMCModel& chain) { return chain.hasTimelessOrTimed(); }

void runCslChecker(kelvor::ctmc::FiniteCTMCModel& chain, IddNetInterface& netDD,
                   const kelvor::dd_alg::ReachAlgoGen<IddNetInterface>& algorithm, const vesk::idd::Idd& reachable,
                   kelvor::options::LINSolverGen& solver,
                   kelvor::mult::VectorPrinter_<kelvor::ctmc::ComputationVectors::Vector>& printer, unsigned threads,
                   bool steadyComplete, const std::list<CSLFormula<vesk::il::ILFormula>>& formulas) {
  if (checksOnChain(chain)) {
    std::cout << "Analysis of a GSPN!\n";
    kelvor::dd_alg::GSPN_BFSReach<kelvor::ctmc::FiniteCTMCModel> search(chain, 100);
    CslModelChecker<kelvor::ctmc::FiniteCTMCModel, vesk::il::ILFormula> checker(chain, solver, search, std::cout,
                                                                                printer, threads, steadyComplete);
    checker.check(formulas);
    return;
  }
  const std::unique_ptr<kelvor::dd_alg::ReachAlgo<IddNetInterface>> search = algorithm.getReachAlgorithm(netDD, 100);
  // The interface must know its reachable states before the checker that is built on it starts.
  // The search is passed by reference and has to outlive the checker.
  netDD.assignRS(reachable);
  CslModelChecker<IddNetInterface, vesk::il::ILFormula> checker(chain, solver, *search, std::cout, printer, threads,
                                                                steadyComplete);
  checker.check(formulas);
}

}  // namespace kelvor::csl
