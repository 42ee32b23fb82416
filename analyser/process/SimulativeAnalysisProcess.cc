// The simulative analyses of the stochastic variant: the choice of the
// analysis, its observers, the run and the printouts of its store.
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/ctmc/chain/MarkovModel.h"
#include "analyser/options/VectorFormatterGen.h"
#include "analyser/process/IddRSBased.h"
#include "analyser/simulation/RewardBinding.h"
#include "analyser/simulation/RewardObservers.h"
#include "analyser/simulation/SimulationOptions.h"
#include "analyser/simulation/SimulativeCumulative.h"
#include "analyser/simulation/SimulativePerformability.h"
#include "analyser/simulation/SimulativeSteadyState.h"
#include "analyser/simulation/SimulativeTransient.h"
#include "analyser/simulation/StateDistributionObserver.h"
#include "common/auxi/Conversions.h"
#include "common/exc/Messages.h"
#include "common/formula/ILFormula.h"

namespace kelvor::process {

namespace {

using Model = kelvor::ctmc::MarkovModel;
using Formula = vesk::il::ILFormula;

// An empty number counts as 0.
double numberOrZero(const std::string& text) { return text.empty() ? 0.0 : vesk::aux::toDouble(text); }

}  // namespace

// Runs one analysis, chosen in the order transient, steady state, performability. The stop time is
// written into the options before the analysis is constructed from them, the observers are
// attached before the run, and the printouts read the analysis's store after it.
void IddRSBased::simulativeAnalysis(kelvor::simulation::SimulationOptions& options, VectorPrinter& printer) {
  Model model(*net_, *plOrder_, *trOrder_, *builder_);
  auto& element = *simAlgorithm_.getValue();
  std::string measure;
  std::shared_ptr<kelvor::simulation::SimulativeAnalyser> analysis;
  if (transient_.hasValue()) {
    // A negative time would leave the start state with probability 1.
    if (!(transient_.getValue() >= 0))
      ERROR("The option transient needs a time of at least 0: %g\n", transient_.getValue());
    options.simStop.setValue(transient_.getValue());
    if (cumulative_.getValue()) {
      std::cout << "\ncumulative transient analysis\n"
                << "\n";
      analysis = std::make_shared<kelvor::simulation::SimulativeCumulative<Model, Formula>>(model, options, element,
                                                                                            std::cout);
    } else {
      std::cout << "\ninstantaneous transient analysis\n"
                << "\n";
      analysis =
          std::make_shared<kelvor::simulation::SimulativeTransient<Model, Formula>>(model, options, element, std::cout);
    }
  } else if (steadyState_.getValue()) {
    std::cout << "\nsteady-state analysis\n"
              << "\n";
    measure = "\\pi";
    // Replaces whatever stop time the options held, since this branch has no time of its own to
    // take.
    options.simStop.setValue(4294967295.0);
    analysis =
        std::make_shared<kelvor::simulation::SimulativeSteadyState<Model, Formula>>(model, options, element, std::cout);
  } else {
    // The value has the form name:t,y and missing parts count as 0. "energy:10,2.5" gives the name
    // energy, t = 10 and y = 2.5; "energy:10" leaves y at 0, and a plain "energy" leaves both at
    // 0, because substr up to npos takes the whole text.
    const std::string& value = performability_.getValue();
    const size_t colon = value.find(':');
    const std::string name = value.substr(0, colon);
    const auto found = rewards_.find(name);
    if (found == rewards_.end()) ERROR("rewardStructure: %s not found!\n", name.c_str());
    const std::string bounds = colon == std::string::npos ? std::string() : value.substr(colon + 1);
    const size_t comma = bounds.find(',');
    const double t = numberOrZero(bounds.substr(0, comma));
    // Written as a negated comparison so that NaN is refused too: t < 0 would be false for it.
    if (!(t >= 0)) ERROR("The option performability needs a time t of at least 0: %s\n", value.c_str());
    options.simStop.setValue(t);
    const std::string rest = comma == std::string::npos ? std::string() : bounds.substr(comma + 1);
    // Text from the first line break on is dropped, so only the first line after the comma is
    // converted.
    const double y = numberOrZero(rest.substr(0, rest.find('\n')));
    std::cout << "\nperformability analysis\n"
              << "\n"
              << "reward: " << name << "\n"
              << "bound: " << y << "\n"
              << "\n";
    std::ostringstream label;
    label << "\\upsilon^{" << name << "}_{" << t << " , " << y << "}";
    measure = label.str();
    // The entries are bound to this model before the analysis gets them. It receives a raw
    // pointer, so the entry in rewards_ has to outlive the run.
    kelvor::simulation::bindRewardEntries(model, *found->second);
    analysis = std::make_shared<kelvor::simulation::SimulativePerformability<Model, Formula>>(
        model, options, element, std::cout, found->second.get(), y);
  }

  if (observe_.hasValue()) {
    std::vector<std::string> names;
    std::vector<const kelvor::rewards::RewardEntries*> structures;
    // Selected names without a reward structure are skipped silently. The two vectors grow
    // together, so position i in both belongs to the same reward.
    for (const std::string& name : selectRewards(observe_.getValue())) {
      const auto it = rewards_.find(name);
      if (it == rewards_.end()) continue;
      std::cout << "eval " << name << "\n";
      names.push_back(name);
      structures.push_back(it->second.get());
      if (exportDistEvolution_.hasValue())
        analysis->addObserver(
            std::make_shared<kelvor::simulation::analysis::RewardDistributionObserver<Model, Formula>>(
                model, name, it->second.get(), exportDistEvolution_.getValue(), normalize_.getValue()));
      // Distributions get one observer per reward in either case; expectations do so only when no
      // single file is asked for.
      if (exportExpEvolution_.hasValue() && !singleFile_.getValue())
        analysis->addObserver(std::make_shared<kelvor::simulation::analysis::RewardExpectationObserver<Model, Formula>>(
            model, std::vector<std::string>{name}, std::vector<const kelvor::rewards::RewardEntries*>{it->second.get()},
            exportExpEvolution_.getValue()));
    }
    // One observer takes all the collected rewards at once, which is why it is added after the
    // loop.
    if (exportExpEvolution_.hasValue() && singleFile_.getValue())
      analysis->addObserver(std::make_shared<kelvor::simulation::analysis::RewardExpectationObserver<Model, Formula>>(
          model, names, structures, exportExpEvolution_.getValue()));
  }
  // The switch alone adds nothing: the observer needs the value of exportDistEvolution_ as well.
  if (exportStateDistGnuplot_.getValue() && exportDistEvolution_.hasValue())
    analysis->addObserver(
        std::make_shared<kelvor::simulation::analysis::StateDistributionObserver>(exportDistEvolution_.getValue()));
  if (evalMeasure_.hasValue())
    analysis->addObserver(std::make_shared<kelvor::simulation::analysis::MeasuresObserver<Model, Formula>>(
        model, options.stopTime(), std::cout, evalMeasure_.getValue(), *parser_));

  (*analysis)();

  if (printResults_.getValue()) {
    const auto& store = analysis->getStateSpace();
    kelvor::options::DoubleProbVector result(analysis->getNrStates(), true);
    // Walks the store's slots by index. An inactive slot gets 0 without its node being read, so
    // positions in the result stay equal to store indices.
    for (uint64_t i = 0; i < store.highWater(); ++i) {
      const auto index = static_cast<kelvor::simulation::analysis::Store::Index>(i);
      result[i] = store.isActive(index) ? store.node(index).reported() : 0.0;
    }
    // The measure is still empty after a transient analysis; only the other two branches set it.
    printer.print(result, measure);
  }
  if (printSize_.getValue())
    std::cout << "\n#States: " << analysis->getNrStates() << "\n"
              << "#State Transitions: n/a"
              << "\n";
  if (printStates_.getValue()) analysis->printStates();
}

}  // namespace kelvor::process
