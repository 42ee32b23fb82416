/*
 * Keeps a rate for each stochastic transition together with the sum of the rates and, in larger
 * models, a sum per group, and draws the time and choice of the next firing from them. A run
 * starts from zeroed sums, checkAllTransitions fills them in, and checkTransition then adjusts
 * them by the difference between a transition's old and new rate. Both nextTimePoint and
 * selectTransition rely on these sums, so every transition whose rate changed must be checked
 * before either is called. Rounding can make the sums drift from the rates, and chooseByRate
 * rebuilds them when a search fails.
 */
#include "analyser/simulation/Gillespie.h"

#include <cmath>
#include <iostream>

#include "common/exc/Messages.h"

namespace kelvor::simulation {

Gillespie::Gillespie(const kelvor::ctmc::MarkovModel& model, unsigned workerId, const std::vector<SimPlace>& places,
                     const std::vector<SimTrans>& transitions, double startTime, double endTime,
                     const kelvor::aux::IntervalSplitter& intervalSplit, MarkingPtr initialMarking,
                     const Matrix& markingSums, const Matrix& markingSquares, const Matrix& firingSums,
                     const std::vector<double>& spResults)
    : SimAlgorithm(workerId, places, transitions, startTime, endTime, intervalSplit, std::move(initialMarking),
                   markingSums, markingSquares, firingSums, spResults),
      model(model),
      kinds(model.getFiringKinds()),
      rates(transitions.size(), 0.0),
      grouped(transitions.size() > 100) {
  immediateList = std::make_unique<ImmediateTransitionList>();
  timeline = std::make_unique<TimeEventTimeline>();
  if (grouped) {
    // The loops below correct any rounding of the square root, so groupSize is the largest whole
    // number whose square does not exceed nrTrans. For 150 transitions it is 12, which gives (150
    // + 11) / 12 = 13 groups, the last holding only 6.
    groupSize = static_cast<unsigned>(std::sqrt(static_cast<double>(nrTrans)));
    while ((groupSize + 1) * (groupSize + 1) <= nrTrans) ++groupSize;
    while (groupSize * groupSize > nrTrans) --groupSize;
    nrGroups = (nrTrans + groupSize - 1) / groupSize;
    groupRates.assign(nrGroups, 0.0);
  }
}

Gillespie::~Gillespie() = default;

void Gillespie::start(unsigned runs) {
  beginRuns(runs, "using simulative direct method (MT) engine\n");
  rates = std::vector<double>(rates);
  groupRates = std::vector<double>(groupRates);
  for (unsigned i = 0; i < runs; ++i) simulateRun();
}

void Gillespie::simulateRun() { runLoop<Gillespie>(); }

void Gillespie::initialiseRun() {
  resetRun();
  totalRate = 0;
  std::fill(rates.begin(), rates.end(), 0.0);
  std::fill(groupRates.begin(), groupRates.end(), 0.0);
}

void Gillespie::checkAllTransitions() {
  for (unsigned t = 0; t < nrTrans; ++t) Gillespie::checkTransition(t);
}

void Gillespie::checkTransition(unsigned t) {
  const unsigned g = grouped ? t / groupSize : 0;
  const bool en = SimAlgorithm::testEnabled(t);
  if (t >= kinds.size()) return;
  const uint32_t kind = kinds[t];
  if (kind == kelvor::ctmc::STOCHASTIC) {
    const double old = rates[t];
    if (en) {
      double a = stochasticRate(t);
      if (countsAsZero(a)) {
        a = 0;
        // A vanishing rate does not count as enabled.
        if (enabled[t] != 0 && nrEnabled != 0) {
          enabled[t] = 0;
          --nrEnabled;
        }
      }
      totalRate -= old;
      if (grouped) {
        groupRates[g] -= old;
        groupRates[g] += a;
      }
      totalRate += a;
      rates[t] = a;
    } else if (old > 0) {
      totalRate -= old;
      if (grouped) groupRates[g] -= old;
      rates[t] = 0;
    }
  } else {
    checkTimedTransition(t, kind, en);
  }
  // Subtracting old rates can leave a tiny remainder where the true sum is 0. Clearing it keeps
  // chooseByRate from searching rates that are all 0.
  if (countsAsZero(totalRate)) totalRate = 0;
}

double Gillespie::nextTimePoint() { return nextEventTime(totalRate); }

int32_t Gillespie::search(double r) const {
  unsigned first = 0;
  if (grouped) {
    unsigned g = 0;
    for (; g < nrGroups; ++g) {
      r -= groupRates[g];
      if (!(r > 0)) break;
    }
    if (g == nrGroups) g = nrGroups - 1;
    // The group walk took off the whole rate of group g, so it is put back before walking inside.
    // With group rates 2 and 3 and r = 4, the walk leaves 2, then -1, stops in the second group
    // and enters it with r = 2.
    r += groupRates[g];
    first = g * groupSize;
  }
  // The loop runs to nrTrans, not to the end of the group, so a small mismatch between a group sum
  // and its rates moves on to the next group.
  for (unsigned t = first; t < nrTrans; ++t) {
    r -= rates[t];
    if (!(r > 0)) return static_cast<int32_t>(t);
  }
  return -1;
}

void Gillespie::recomputeSums() {
  totalRate = 0;
  for (double a : rates) totalRate += a;
  for (unsigned g = 0; g < nrGroups; ++g) {
    double s = 0;
    for (unsigned t = g * groupSize; t < std::min(nrTrans, (g + 1) * groupSize); ++t) s += rates[t];
    groupRates[g] = s;
  }
}

bool Gillespie::chooseByRate(int32_t& chosen) {
  chosen = -1;
  // Only the stepping interface can get here with nothing to choose.
  if (!(totalRate > 0)) return true;
  double u = 0;
  // A draw of 0 would stop the search at the first transition even if its rate is 0.
  do u = uniform01(randomEngine);
  while (u == 0);
  for (int attempt = 0; attempt < 2; ++attempt) {
    chosen = search(totalRate * u);
    if (chosen >= 0) return true;
    // The kept sums drifted from the rates: rebuild them, same u.
    recomputeSums();
    if (!(totalRate > 0)) return true;
  }
  return false;
}

int32_t Gillespie::selectTransition() {
  int32_t t = -1;
  if (!chooseByRate(t)) ERROR("error while selecting transition to fire");
  return t;
}

}  // namespace kelvor::simulation
