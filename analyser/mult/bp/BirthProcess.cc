#include "analyser/mult/bp/BirthProcess.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

#include "analyser/mult/FoxGlynnWeightGenerator.h"
#include "common/auxi/PhysicalMemory.h"

namespace kelvor::mult {

BirthProcess::BirthProcess(double t, double eps) : epsilon(eps), time(t) {}

void BirthProcess::initPoisson() {
  const double lambda = unifRate * time;
  if (lambda == 0) {
    probs.assign(1, 1.0);
    nextProbs.assign(1, 0.0);
    probsLo = 0;
    probsHi = 1;
    nextLo = nextHi = 0;
    return;
  }
  FoxGlynnWeightGenerator g;
  fgwp p = poissonParameters(lambda, epsilon * 0.125);
  compute(g, p);
  norm(g);
  // Both vectors reach from step 0 to the right point, not only the window.
  std::ostringstream what;
  what << "the birth process of the Poisson parameter " << lambda;
  vesk::aux::checkMemory(2.0 * (static_cast<double>(g.right()) + 1) * sizeof(double), what.str());
  probs.assign(static_cast<size_t>(g.right()) + 1, 0.0);
  nextProbs.assign(probs.size(), 0.0);
  for (uint32_t k = g.left(); k <= g.right(); ++k) probs[k] = g.at(k);
  probsLo = g.left();
  probsHi = static_cast<size_t>(g.right()) + 1;
  nextLo = nextHi = 0;
}

double BirthProcess::compNextStageProb(double rate) {
  const double p = rate / unifRate;
  const double c = 1 - p;
  // sum over k of probs[k] c^k; past an underflow of c^k nothing adds.
  double sum = 0;
  double power = probsLo == 0 ? 1 : std::pow(c, static_cast<double>(probsLo));
  for (size_t k = probsLo; k < probsHi && power != 0; ++k) {
    sum += probs[k] * power;
    power *= c;
  }
  // nextProbs[j] = p probs[j + 1] + c nextProbs[j + 1], from the top: 0 from
  // probsHi - 1 up, then the window shifted by one, then below it a
  // geometric tail down to the negligible.
  const size_t hi = probsHi == 0 ? 0 : probsHi - 1;
  size_t written = hi;
  double next = 0;
  while (written > 0) {
    const size_t j = written - 1;
    const bool inWindow = j + 1 >= probsLo;
    next = (inWindow ? p * probs[j + 1] : 0) + c * next;
    if (!inWindow && !(next >= kNegligible)) break;
    nextProbs[j] = next;
    written = j;
  }
  size_t lo = written;
  size_t top = hi;
  while (top > lo && !(nextProbs[top - 1] >= kNegligible)) --top;
  while (lo < top && !(nextProbs[lo] >= kNegligible)) ++lo;
  // 0 outside the new window: what the step before last left there, and the
  // negligible ends just written.
  for (size_t j = nextLo; j < nextHi; ++j)
    if (j < written || j >= hi) nextProbs[j] = 0;
  for (size_t j = written; j < lo; ++j) nextProbs[j] = 0;
  for (size_t j = top; j < hi; ++j) nextProbs[j] = 0;
  std::swap(probs, nextProbs);
  nextLo = probsLo;
  nextHi = probsHi;
  probsLo = lo;
  probsHi = top;
  return sum;
}

double BirthProcess::calculateNextProb(double rate) {
  rates.push_back(rate);
  bool raise = false;
  if (rate > unifRate) {
    if (constantRate) {
      unifRate = rate;
    } else {
      // Some head room, so that slowly growing rates do not replay at
      // every stage.
      unifRate = 1.25 * rate * 1.02;
      raise = true;
    }
  }
  if (rates.size() >= 2 && std::fabs(rate - rates[rates.size() - 2]) > 1e-100) {
    if (constantRate) raise = true;
    constantRate = false;
  }
  if (raise || probs.empty()) initPoisson();
  if (raise) {
    stage = 0;
    double sum = 0;
    for (double r : rates) sum = compNextStageProb(r);
    stage = static_cast<uint32_t>(rates.size());
    return sum;
  }
  if (constantRate) {
    const double v = stage < probs.size() ? probs[stage] : 0;
    ++stage;
    return v;
  }
  const double sum = compNextStageProb(rate);
  ++stage;
  return sum;
}

}  // namespace kelvor::mult
