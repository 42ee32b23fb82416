// The numerical CSL procedure's choice of checker: nets with immediate,
// deterministic or scheduled transitions are checked over the chain's own
// breadth-first search, all others over the net's diagram interface with the
// algorithm of the reachability choice.
#pragma once

#include <list>

#include "analyser/csl/CSLFormula.h"
#include "analyser/csl/checker/CslModelChecker.h"
#include "analyser/dd_alg/ReachAlgoGen.h"
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "common/formula/ILFormula.h"

namespace kelvor::csl {

using IddNetInterface = kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>;

// Whether the checker works on the chain itself ("Analysis of a GSPN!").
bool checksOnChain(const kelvor::ctmc::FiniteCTMCModel& chain);

// Checks the formulas and prints their results on standard output. On the
// interface road the interface is given `reachable` as its reachable states
// and the algorithm reports every 100 iterations; the interface is not read
// on the chain's road. Everything passed outlives the call.
void runCslChecker(kelvor::ctmc::FiniteCTMCModel& chain, IddNetInterface& netDD,
                   const kelvor::dd_alg::ReachAlgoGen<IddNetInterface>& algorithm, const vesk::idd::Idd& reachable,
                   kelvor::options::LINSolverGen& solver,
                   kelvor::mult::VectorPrinter_<kelvor::ctmc::ComputationVectors::Vector>& printer, unsigned threads,
                   bool steadyComplete, const std::list<CSLFormula<vesk::il::ILFormula>>& formulas);

}  // namespace kelvor::csl
