// What the stochastic processing runs, decided from the options alone.
//
// Three different tests are made on options: "has a value" (given, or a
// default), "given" (on the command line or set as if so) and "is true"
// (a switch that has a value and it is on). A switch without a default,
// like --simulative, has a value as soon as it is given: --simulative=0
// still asks for the simulative road.
#pragma once

#include <functional>
#include <iosfwd>
#include <list>
#include <string>

#include "analyser/csl/CSLFormula.h"
#include "analyser/ltl/LTLFormula.h"
#include "analyser/options/OptionsRegistry.h"
#include "common/formula/ILFormula.h"

namespace kelvor::process {

// The first applicable step of the simulative road, in this precedence.
enum class SimulativeStep {
  ltlChecking,
  cslApproximative,
  cslSimulative,
  analysis,         // transient, steady state or performability
  traceGeneration,  // plain simulation that traces --observe
  simulation,       // plain simulation by the chosen algorithm
};

// --simulative or --approximative has a value, or --ltl-file is given.
bool takesSimulativeRoad(const kelvor::options::OptionsRegistry& registry);

SimulativeStep simulativeStep(const kelvor::options::OptionsRegistry& registry);

// The option that asks for the simulative analysis: "transient",
// "steady-state" or "performability", or the empty text.
std::string simulativeAnalysisRequest(const kelvor::options::OptionsRegistry& registry);

// An approximative run without --ltl-file takes the fast adaptive
// uniformization ("99") with one run; otherwise a --sim-input-file takes
// the replay ("98"). Both as if given on the command line.
void selectSimulator(kelvor::options::OptionsRegistry& registry);

// Whether the chain analysis starts on the numerical road: a CSL request
// or a printout, export or analysis of the chain.
bool asksForChain(const kelvor::options::OptionsRegistry& registry, bool cslRequested);

using LTLFormulaList = std::list<kelvor::ltl::LTLFormula<vesk::il::ILFormula>>;
using CSLFormulaList = std::list<kelvor::csl::CSLFormula<vesk::il::ILFormula>>;
using ForwardTest = std::function<bool(const kelvor::ltl::LTLFormula<vesk::il::ILFormula>&)>;

// "no ltl formulas?" for an empty list, else the note on forward operators
// once, at the first formula that has one.
void noteLTLFormulas(const LTLFormulaList& formulas, std::ostream& os, const ForwardTest& hasForwardOperator);
// "no csl formulas?" for an empty list.
void noteCSLFormulas(const CSLFormulaList& formulas, std::ostream& os);

}  // namespace kelvor::process
