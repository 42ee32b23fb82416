// The post-processing of the numerical results: the value distributions of
// the observed reward structures and the moments of the eval-measure.
#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "analyser/auxi/ResultValues.h"
#include "analyser/auxi/StreamWrapper.h"
#include "analyser/ctmc/engine/RewardVectors.h"
#include "analyser/ctmc/solver/DistributionEvaluator.h"
#include "analyser/ctmc/solver/LinearEquationSystemSolver.h"
#include "analyser/mult/CSVVectorPrinter.h"
#include "analyser/process/IddRSBased.h"
#include "common/functions/Function.h"
#include "common/functions/parser/FunctionParser.h"

namespace kelvor::process {

void IddRSBased::evalObservers(const kelvor::options::DoubleProbVector& v) {
  if (!observe_.hasValue()) return;
  kelvor::ctmc::ProbVector work(v.getSize(), true);
  for (const std::string& name : selectRewards(observe_.getValue())) {
    // The evaluator only reads the distribution.
    kelvor::ctmc::DistributionEvaluator evaluator(const_cast<kelvor::ctmc::ProbVector&>(v), work, chain_.get(), name,
                                                  normalize_.getValue(), discretize_.getValue());
    evaluator();
    const auto& histogram = evaluator.getHistogram();
    kelvor::ctmc::ProbVector q(histogram.size(), true);
    unsigned long k = 0;
    for (const auto& entry : histogram) q[k++] = entry.second;
    std::shared_ptr<kelvor::aux::StreamWrapper> target;
    if (exportResults_.hasValue())
      target = std::make_shared<kelvor::aux::FileStreamWrapper>(exportResults_.getValue() + "_" + name, 0);
    else
      target = std::make_shared<kelvor::aux::StandardStreamWrapper>();
    // Four digits whatever the result printer's precision.
    kelvor::mult::CSVVectorPrinter<kelvor::ctmc::ProbVector>(target, true, 4, 0).print(q, "");
  }
}

void IddRSBased::evalStandardMeasures(const kelvor::options::DoubleProbVector& v) {
  if (!evalMeasure_.hasValue()) return;
  const std::string& m = evalMeasure_.getValue();
  // Made first: its allocation note would split the lines below.
  kelvor::ctmc::ProbVector w(v.getSize(), true);
  std::cout << "eval : " << m;
  // The sum over the states of v times g, or times g squared.
  const auto weighted = [&](const vesk::functions::Function& g, bool squared) {
    kelvor::ctmc::SubCTMCDescription block;
    chain_->addStateReward(block, vesk::il::ILFormula::createConst(vesk::il::ILFormula::TRUE_), g);
    w = 0.0;
    kelvor::ctmc::computeRewards(*chain_, {block}, w, 1);
    for (unsigned long i = 0; i < w.getSize(); ++i) w[i] = squared ? w[i] * v[i] * w[i] : v[i] * w[i];
    return kelvor::ctmc::sumOver(*chain_, rs_, w);
  };
  const std::unique_ptr<vesk::functions::Function> f(vesk::functions::parseFunctionString(*parser_, m));
  const double e = weighted(*f, false);
  const std::unique_ptr<vesk::functions::Function> g(vesk::functions::parseFunctionString(*parser_, m));
  *g -= e;
  const double var = weighted(*g, true);
  kelvor::aux::finiteResult(e, "E[" + m + "]");
  kelvor::aux::finiteResult(var, "V[" + m + "]");
  std::cout << "\nE[" << m << "] = " << e << "\n"
            << "V[" << m << "] = " << var << "\n"
            << "DV[" << m << "] = " << std::sqrt(var) << "\n";
  // The quotient has no value for a mean of 0; its line is left out.
  if (e != 0) std::cout << "V[" << m << "] / E[" << m << "]  = " << var / e << "\n";
  std::cout << "\n";
}

}  // namespace kelvor::process
