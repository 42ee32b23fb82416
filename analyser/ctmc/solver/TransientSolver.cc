#include "analyser/ctmc/solver/TransientSolver.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>
#include <type_traits>

#include "analyser/auxi/IntervalSplitter.h"
#include "analyser/ctmc/chain/ChainOptions.h"
#include "analyser/ctmc/engine/Multiplication.h"
#include "analyser/ctmc/engine/VanishingPaths.h"
#include "analyser/ctmc/solver/LinearEquationSystemSolver.h"
#include "analyser/ctmc/solver/RewardDistributionOverTime2GnuplotFormat.h"
#include "analyser/ctmc/solver/RewardExpectationEvolution2CSV.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "common/auxi/Timer.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "common/exc/Messages.h"
#include "common/idd/Diff.h"
#include "common/idd/StateNr.h"

namespace kelvor::ctmc {

namespace {

using Vector = ComputationVectors::Vector;

void copyInto(Vector& target, const Vector& source, unsigned long n) {
  for (unsigned long s = 0; s < n; ++s) target[s] = source[s];
}

void addScaled(Vector& target, double w, const Vector& source, unsigned long n) {
  if (w == 0) return;
  for (unsigned long s = 0; s < n; ++s) target[s] += w * source[s];
}

// Puts rates and exit rates back however the solve ends: an interrupt must
// not leave the chain scaled for the next analysis.
struct Uniformised {
  Uniformised(FiniteCTMCModel& chain, Vector& diag, double q, bool inPlace)
      : chain(chain), diag(diag), inPlace(inPlace) {
    chain.uniform(diag, q, inPlace);
  }
  ~Uniformised() { chain.undoUniform(diag, inPlace); }
  FiniteCTMCModel& chain;
  Vector& diag;
  bool inPlace;
};

}  // namespace

double remainingWeight(const kelvor::mult::FoxGlynnWeightGenerator& g, uint64_t i, uint32_t R) {
  // The steps below the left point at once: an early stop near a left point
  // of billions would otherwise cost billions of additions.
  const uint64_t first = std::max<uint64_t>(i + 1, g.leftPoint);
  double r = first > i + 1 ? static_cast<double>(first - (i + 1)) * g.reciprocalRate() : 0.0;
  for (uint64_t k = first; k <= R; ++k) r += g[static_cast<uint32_t>(k)];
  return r;
}

template <class A, class Detection>
TransientSolver<A, Detection>::TransientSolver(FiniteCTMCModel* chain, unsigned threads, ComputationVectors& v,
                                               bool cumulative_)
    : SolverB(chain, workersFor(threads, 256), v), cumulative(cumulative_) {
  // The products add into the work vector from the first iteration on.
  if (tmp()->content() != nullptr) *tmp() = 0.0;
  *sum() = 0.0;
  if constexpr (std::is_same_v<typename A::Firing, FWDFiring>) {
    // Only a pure chain can rescale its cached rates: vanishing states
    // would need their rates rebuilt.
    inPlace = chain->getImmediateTransitions().empty() && chain->getDeterministicTransitions().empty() &&
              chain->getScheduledTransitions().empty() && !sparseEngine();
  }
}

template <class A, class Detection>
TransientSolver<A, Detection>::~TransientSolver() = default;

template <class A, class Detection>
void TransientSolver<A, Detection>::observeDistribution(const std::vector<std::string>& names,
                                                        const std::string& fileBase, bool normalize, int discretize) {
  const unsigned long n = this->model->getStateIndex().getStateNr();
  for (const std::string& name : names) {
    Vector& rewards = *rewardVectors.emplace_back(std::make_unique<Vector>(n, true));
    DistributionEvaluator evaluator(*sum(), rewards, this->model, name, normalize, discretize);
    this->addObserver(new RewardDistributionOverTime2GnuplotFormat<DistributionEvaluator>(evaluator,
                                                                                          fileBase + "_dist_" + name));
  }
}

template <class A, class Detection>
void TransientSolver<A, Detection>::observeExpectation(const std::vector<std::string>& names,
                                                       const std::string& fileBase, bool singleFile) {
  if (!observationVector) observationVector = std::make_unique<Vector>(this->model->getStateIndex().getStateNr(), true);
  if (singleFile) {
    this->addObserver(new RewardExpectationEvolution2CSV(*sum(), *observationVector, names, this->model, fileBase));
    return;
  }
  for (const std::string& name : names)
    this->addObserver(new RewardExpectationEvolution2CSV(*sum(), *observationVector, {name}, this->model,
                                                         fileBase + "_exp_" + name));
}

template <class A, class Detection>
void TransientSolver<A, Detection>::setTrivialStates(vesk::idd::Idd& states) {
  trivialStates = vesk::idd::diff(states, model->getVanishingStates());
  assignStates(*model, trivialStates, *initialDistribution(), 1.0);
}

template <class A, class Detection>
void TransientSolver<A, Detection>::setZeroStates(const vesk::idd::Idd& nonZero) {
  std::cout << "non zero states " << vesk::idd::getStateNr(nonZero) << "\n";
  zeroStates = vesk::idd::diff(model->getReachableStates(), nonZero);
  std::cout << "zero states " << vesk::idd::getStateNr(zeroStates) << "\n";
  assignStates(*model, zeroStates, *initialDistribution(), 0.0);
}

template <class A, class Detection>
uint32_t TransientSolver<A, Detection>::iterations(double step, bool quiet) {
  const double lambda = uniformizationRate * step;
  kelvor::mult::fgwp p = kelvor::mult::poissonParameters(lambda, 1.25e-7);
  kelvor::mult::compute(weights, p);
  kelvor::mult::norm(weights);
  if (cumulative) {
    kelvor::mult::mix(weights, uniformizationRate);
    if (companion) {
      kelvor::mult::compute(companion->weights, p);
      kelvor::mult::norm(companion->weights);
    }
  }
  if (!quiet) {
    MESSAGE("\nUniformization:\n");
    MESSAGE("lambda:\t%f\n", uniformizationRate * step);
    MESSAGE("time:\t%f\n", step);
    MESSAGE("left:\t%u\n", weights.leftPoint);
    MESSAGE("right:\t%u\n", weights.rightPoint);
    MESSAGE("---------------------------\n");
  }
  return weights.rightPoint;
}

template <class A, class Detection>
uint64_t TransientSolver<A, Detection>::run(Vector& x, Vector& s, kelvor::mult::FoxGlynnWeightGenerator& g,
                                            uint32_t R, bool quiet, bool build, bool release) {
  // Bound 0 would mean max-iterations to the engine.
  if (R == 0) return 0;
  return engine.solve<A, Check>(x, *tmp(), model, vectors->diagVector(), s, *b(), R, 1, quiet, sparseEngine(), &g,
                                build, release);
}

template <class A, class Detection>
void TransientSolver<A, Detection>::solve(double T) {
  vesk::aux::Timer timer;
  prepareSolving();
  // The solvers over reward levels refuse the sparse engine here, before
  // any product.
  checkEngineSupport();
  const uint32_t copies = kelvor::sidd::ExtractionMULTI::getInstance().copyCount;
  const unsigned long n = model->getStateIndex().getStateNr() * (copies >= 2 ? copies : 1);
  if (vesk::idd::equal(zeroStates, model->getReachableStates())) {
    std::cout << "nothing to do; no satisfying states\n";
    // No run drops what the exit-rate run kept for this one.
    if (inPlace) model->template deleteCache<A>();
    return;
  }
  Vector& start = *initialDistribution();
  Vector& result = *sum();
  Vector& diag = vectors->diagVector();
  // Mass on a vanishing state leaves it before any time passes: the run
  // starts from the tangible states it ends in, whose term of index 0 and
  // time before the first jump count, not the vanishing state's; over
  // reward levels on the level it starts on.
  if constexpr (std::is_same_v<typename A::Firing, BWDFiring>) {
    if (copies < 2)
      settleOnTangible(*model, start);
    else
      settleOnTangible(*model, start, copies);
  }
  const bool printVectors = boolOption("print-intermediate-vectors");
  if (printVectors) {
    diag.print();
    start.print();
  }
  const auto notify = [this](double t) {
    for (AnalysisObserver_* o : observers) (*o)(t);
  };
  const auto finish = [&] {
    if (printVectors) result.print();
  };
  uniformizationRate = 1.02 * diag.max();
  // Nothing moves (or no time passes): the start vector stays as it is.
  if (uniformizationRate == 0 || T == 0) {
    // No run drops what the exit-rate run kept for this one.
    if (inPlace) model->template deleteCache<A>();
    result = 0.0;
    if (!cumulative) copyInto(result, start, n);
    notify(0.0);
    if (T > 0) {
      if (cumulative) addScaled(result, T, start, n);
      notify(T);
    }
    finish();
    MESSAGE("finished (%f secs)\n\n", timer.elapsedSeconds());
    return;
  }
  Uniformised scaled(*model, diag, uniformizationRate, inPlace);
  const kelvor::aux::IntervalSplitter grid(T, stringOption("split-interval"));
  const std::vector<double>& steps = grid.getPoints();
  const size_t m = steps.size();
  if (cumulative && m >= 2) companion = std::make_unique<TransientCompanion>(n);
  if (!observers.empty()) {
    if (!cumulative) copyInto(result, start, n);
    notify(0.0);
    result = 0.0;
  }
  double t = 0;
  for (size_t j = 1; j <= m; ++j) {
    // A window of no iteration runs no product, and with it no poll of its own.
    VESK_POLL_INTERRUPT();
    const double step = steps[j - 1];
    std::cout << "time: " << t << "/" << T << "\n";
    const bool quiet = j > 1 && step == steps[j - 2];
    uint32_t R = 0;
    try {
      R = iterations(step, quiet);
    } catch (const vesk::exc::Exc& e) {
      // The window follows from the caller's time: name it.
      std::ostringstream what;
      what << "the time bound " << T << " at the uniformisation rate " << uniformizationRate << ": " << e.getMsg();
      throw vesk::exc::Exc(VESK_HERE, what.str());
    }
    const uint32_t L = weights.leftPoint;
    if (companion) {
      copyInto(companion->iterate, start, n);
      companion->distribution = 0.0;
      if (L == 0) addScaled(companion->distribution, companion->weights[0], start, n);
    } else {
      result = 0.0;
    }
    // The start vector's own term; in cumulative mode it is the integral
    // of the time spent before the first jump, also when the left point is
    // above 0.
    if (L == 0)
      addScaled(result, weights[0], start, n);
    else if (cumulative)
      addScaled(result, weights.reciprocalRate(), start, n);
    const uint64_t i = run(start, result, weights, R, quiet, !inPlace && j == 1, j == m && !companion);
    if (i < R) addScaled(result, remainingWeight(weights, i, R), start, n);
    t += step;
    notify(t);
    if (companion) {
      const uint64_t ic = run(companion->iterate, companion->distribution, companion->weights, R, true, false, j == m);
      if (ic < R) addScaled(companion->distribution, remainingWeight(companion->weights, ic, R), companion->iterate, n);
      copyInto(start, companion->distribution, n);
    } else {
      copyInto(start, result, n);
    }
  }
  finish();
  MESSAGE("finished (%f secs)\n\n", timer.elapsedSeconds());
  companion.reset();
}

template class TransientSolver<C08, kelvor::mult::SteadyStateDetectionPrismRelative>;
template class TransientSolver<C19, kelvor::mult::SteadyStateDetectionPrismRelative>;
template class TransientSolver<C28, kelvor::mult::NoSteadyStateDetection>;
// The bases of the reward-level instances.
template class TransientSolver<C07, kelvor::mult::SteadyStateDetectionPrismRelative>;
template class TransientSolver<C27, kelvor::mult::SteadyStateDetectionPrismRelative>;
template class TransientSolver<C24, kelvor::mult::SteadyStateDetectionPrismRelative>;
template class TransientSolver<C25, kelvor::mult::SteadyStateDetectionPrismRelative>;

}  // namespace kelvor::ctmc
