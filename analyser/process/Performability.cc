// The performability procedure: the probability that the reward a structure
// accumulates up to time t stays below y, per state, by the transient solver
// over the reward levels of a reward-level model.
#include <climits>
#include <cmath>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/ctmc/chain/FiniteMarkovRewardModel.h"
#include "analyser/ctmc/engine/VanishingPaths.h"
#include "analyser/ctmc/solver/LinearEquationSystemSolver.h"
#include "analyser/ctmc/solver/TransientSolverM.h"
#include "analyser/process/IddRSBased.h"
#include "common/auxi/Conversions.h"
#include "common/exc/Exc.h"
#include "common/exc/Messages.h"

namespace kelvor::process {

namespace {

struct PerformabilitySpec {
  std::string name;
  double t = 0;
  double y = 0;
};

[[noreturn]] void refuseSpec(const std::string& value) {
  ERROR("The option performability needs the form name:t,y with a time t of at least 0 and a reward bound y above 0: "
        "%s\n",
        value.c_str());
}

double number(const std::string& text, const std::string& value) {
  try {
    const double x = vesk::aux::toDouble(text);
    if (std::isfinite(x)) return x;
  } catch (const vesk::exc::Exc&) {
  }
  refuseSpec(value);
}

// Refused before anything is built: a bad t or y would read out of range
// or divide by zero further on.
PerformabilitySpec parseSpec(const std::string& value) {
  const size_t colon = value.find(':');
  if (colon == std::string::npos || colon == 0) refuseSpec(value);
  const std::string bounds = value.substr(colon + 1);
  const size_t comma = bounds.find(',');
  if (comma == std::string::npos) refuseSpec(value);
  PerformabilitySpec spec{value.substr(0, colon), number(bounds.substr(0, comma), value),
                          number(bounds.substr(comma + 1), value)};
  if (!(spec.t >= 0) || !(spec.y > 0)) refuseSpec(value);
  return spec;
}

}  // namespace

void IddRSBased::computePerformability(const std::string& value, VectorPrinter& printer) {
  const PerformabilitySpec spec = parseSpec(value);
  std::cout << "reward: " << spec.name << "time: " << spec.t << "reward: " << spec.y;

  int steps = 0;
  if (stepsJointDistribution_.hasValue()) {
    steps = stepsJointDistribution_.getValue();
    if (steps <= 0)
      ERROR("The option steps-joint-distribution needs at least 1 step for --performability=name:t,y: %d\n", steps);
  } else {
    const double delta = csrlMarkovianDelta_.getValue();
    const double count = std::ceil(spec.y / delta);
    if (!(delta > 0) || !(count <= INT_MAX))
      ERROR("The option csrl-markovian-delta needs a step size above 0 that divides the reward bound of "
            "--performability=name:t,y into at most %d steps: %g\n",
            INT_MAX, delta);
    steps = static_cast<int>(count);
  }

  const auto found = chain_->rewardStructures.find(spec.name);
  if (found == chain_->rewardStructures.end()) ERROR("unkown reward structur: %s \n", spec.name.c_str());
  // Only state rewards become reward transitions between the levels; an
  // immediate transition's rewards count at the rates it fires at.
  const auto blocks = kelvor::ctmc::levelRewards(*chain_, found->second);
  if (!blocks.second.empty())
    WARNING("performability: transition rewards of %s are not accumulated\n", spec.name.c_str());

  kelvor::ctmc::FiniteMarkovRewardModel model(*chain_, blocks, spec.y, static_cast<uint32_t>(steps), 0.0);
  const unsigned long n = chain_->getStateIndex().getStateNr();
  const unsigned long length = static_cast<unsigned long>(model.levels) * n;
  kelvor::ctmc::ProbVector result(length, true);
  kelvor::ctmc::ProbVector start(length, true);
  kelvor::ctmc::ProbVector diag(n, true);
  kelvor::ctmc::ProbVector tmp(length, true);
  kelvor::ctmc::ComputationVectors vectors;
  vectors.result = &result;
  vectors.initial = &start;
  vectors.diag = &diag;
  vectors.tmp = &tmp;
  {
    // One worker: the levels' steps partition gains nothing from more.
    kelvor::ctmc::TransientSolverM<kelvor::ctmc::C07, kelvor::mult::SteadyStateDetectionPrismRelative> solver(
        &model, false, 1, vectors);
    vesk::idd::Idd none;
    solver.setAbsorbingStates(none);
    start = 0.0;
    kelvor::ctmc::assignStates(model, model.initialStates, start, 1.0);
    if (observe_.hasValue()) {
      const std::vector<std::string> names = selectRewards(observe_.getValue());
      if (exportExpEvolution_.hasValue())
        solver.observeExpectation(names, exportExpEvolution_.getValue(), singleFile_.getValue());
      if (exportDistEvolution_.hasValue())
        solver.observeDistribution(names, exportDistEvolution_.getValue(), normalize_.getValue(),
                                   discretize_.getValue());
    }
    solver.solve(spec.t);
  }

  // The levels below the bound; the last two hold the reward beyond it.
  kelvor::ctmc::ProbVector below(n, true);
  below = 0.0;
  for (int k = 0; k < steps; ++k)
    for (unsigned long i = 0; i < n; ++i) below[i] += result[static_cast<unsigned long>(k) * n + i];
  std::ostringstream label;
  label << "\\upsilon^{" << spec.name << "}_{" << spec.t << " , " << spec.y << "}";
  printer.print(below, label.str());
  evalObservers(below);
  evalStandardMeasures(below);
}

}  // namespace kelvor::process
