#include "analyser/mult/bp/BirthProcess.h"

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
}

double BirthProcess::compNextStageProb(double rate) {
  const double p = rate / unifRate;
  const double c = 1 - p;
  double sum = 0;
  double power = 1;
  for (double v : probs) {
    sum += v * power;
    power *= c;
  }
  const size_t n = probs.size();
  nextProbs[n - 1] = 0;
  for (size_t j = n - 1; j-- > 0;) nextProbs[j] = p * probs[j + 1] + c * nextProbs[j + 1];
  std::swap(probs, nextProbs);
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
