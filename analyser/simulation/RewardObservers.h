// The observers that evaluate reward structures on the visited states: the
// distribution of a structure's value over time, the expectations of
// structures over time, and the moments of one measure at one time point.
#pragma once

#include <cmath>
#include <fstream>
#include <iomanip>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/auxi/ResultValues.h"
#include "analyser/auxi/WeightedAccumulator.h"
#include "analyser/rewards/RewardEvaluator.h"
#include "analyser/simulation/Observer.h"
#include "analyser/simulation/RewardBinding.h"
#include "analyser/simulation/RewardFaults.h"
#include "analyser/simulation/TimeCompare.h"
#include "common/formula/ILFormula.h"
#include "common/functions/parser/FunctionParser.h"

namespace kelvor::simulation::analysis {

// Handed to evalReward as its last argument, since a state is valued without any firing behind it.
inline constexpr unsigned kNoTransition = 4294967295u;

using kelvor::simulation::closeTo;

// The reward of a state; with a structure named, one no result can use
// ends the run naming the structure, the marking and the time.
template <class Model, class Formula>
double stateReward(const kelvor::rewards::RewardEvaluator<Model, Formula>& evaluator,
                   const typename kelvor::rewards::RewardEvaluator<Model, Formula>::Resolved& entries, const Node& n,
                   const std::string* structure, double time) {
  // With no structure given, an exception passes through unchanged and an infinite or undefined
  // value is returned as it is. MeasuresObserver uses this path and looks at its mean and variance
  // instead.
  auto value = [&] { return evaluator.evalReward(entries, *n.marking, 0, 1, kNoTransition); };
  if (structure == nullptr) return value();
  return checkedReward(*evaluator.model, *structure, *n.marking, time, value);
}

// Groups the states by reward value and adds up their reported probability. Rewards 2, 2 and 5
// with 0.25, 0.25 and 0.5 become {2: 0.5, 5: 0.5}. Keys are compared exactly, and a NaN would
// upset the order of the map; naming the structure keeps it out.
template <class Model, class Formula>
struct RewardProbsVisitor {
  const kelvor::rewards::RewardEvaluator<Model, Formula>& evaluator;
  const typename kelvor::rewards::RewardEvaluator<Model, Formula>::Resolved& entries;
  std::map<double, double> probs;
  const std::string* structure = nullptr;
  double time = 0;
  void operator()(const Node& n) { probs[stateReward(evaluator, entries, n, structure, time)] += n.reported(); }
};

// Feeds each state's reward into the accumulator, weighted by its reported probability, so that
// mean and variance come out of a single walk over the states.
template <class Model, class Formula>
struct MeasuresVisitor {
  const kelvor::rewards::RewardEvaluator<Model, Formula>& evaluator;
  const typename kelvor::rewards::RewardEvaluator<Model, Formula>::Resolved& entries;
  kelvor::stat::WeightedAccumulator acc;
  const std::string* structure = nullptr;
  double time = 0;
  void operator()(const Node& n) { acc(stateReward(evaluator, entries, n, structure, time), n.reported()); }
};

// Works in two passes. The columns of the table are all the values seen at any time, known only at
// the end, so each call stores a sparse row of value:probability pairs in the scratch file, and
// the destructor expands the rows into the .dat file. Until the observer is destroyed there is no
// result.
template <class Model, class Formula>
class RewardDistributionObserver : public Observer {
 public:
  RewardDistributionObserver(Model& model, const std::string& reward, const kelvor::rewards::RewardEntries* entries,
                             const std::string& name, bool normalize)
      : evaluator_(&model, true),
        reward_(reward),
        base_(baseName(name) + "_dist_" + reward),
        rows_(name),
        normalize_(normalize) {
    // The list is dereferenced here, so entries must not be null. Place names are bound before the
    // first state is evaluated.
    bindRewardEntries(model, *entries);
    entries_ = evaluator_.resolve(entries);
  }

  void operator()(double time, const Store& states) override {
    RewardProbsVisitor<Model, Formula> visitor{evaluator_, entries_, {}, &reward_, time};
    states.accept(visitor);
    lastTime_ = time;
    // The map yields the values in ascending order, which writeRow relies on. Setting the
    // precision back to 6 also covers the time that opens the next row.
    std::ofstream& os = rows_.out();
    os << time;
    for (const auto& [value, prob] : visitor.probs) {
      // The value reads back as the same double, so it finds its column.
      os << "," << std::setprecision(std::numeric_limits<double>::max_digits10) << value << ":" << std::setprecision(6)
         << prob;
      if (value > largest_) largest_ = value;
      values_.insert(value);
    }
    os << "\n";
  }

  ~RewardDistributionObserver() override {
    std::ifstream in = rows_.reopen();
    std::ofstream data(base_ + ".dat", std::ios::out | std::ios::trunc);
    data << "Time";
    // Values that are all at most 0 have no scale to be normalised by: they
    // stay as they are, not 0/0.
    const double scale = normalize_ && largest_ > 0 ? largest_ : 1.0;
    // Only the heading is scaled, as the rows hold probabilities. With normalisation, the values
    // 0, 2 and 4 head their columns as 0, 0.5 and 1.
    for (double v : values_) data << "," << v / scale;
    data << "\n";
    std::string line;
    while (std::getline(in, line)) writeRow(data, line);
    in.close();
    std::ostringstream range;
    if (normalize_)
      range << "0:1";
    else
      range << (values_.empty() ? 0.0 : *values_.begin()) << ":" << largest_;
    writeSurfaceScript(base_ + ".gpl", base_, "value", range.str(), lastTime_);
  }

 private:
  // Merges one sparse row with the sorted set of all values, writing 0 for each value the row
  // lacks. With the values 0, 1 and 3, the row "5,1:0.4,3:0.6" becomes "5,0,0.4,0.6".
  void writeRow(std::ostream& data, const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream split(line);
    while (std::getline(split, field, ',')) fields.push_back(field);
    if (fields.empty()) return;
    data << fields[0];
    auto cursor = values_.begin();
    for (size_t i = 1; i < fields.size(); ++i) {
      const size_t colon = fields[i].find(':');
      if (colon == std::string::npos) continue;
      const double value = std::stod(fields[i].substr(0, colon));
      while (cursor != values_.end() && *cursor < value && !closeTo(*cursor, value)) {
        data << ",0";
        ++cursor;
      }
      data << "," << fields[i].substr(colon + 1);
      // The column just filled is used up, so the next pair starts looking behind it.
      if (cursor != values_.end()) ++cursor;
    }
    // Values above the last pair still need their zeros, or the row would be shorter than the
    // heading.
    for (; cursor != values_.end(); ++cursor) data << ",0";
    data << "\n";
  }

  kelvor::rewards::RewardEvaluator<Model, Formula> evaluator_;
  typename kelvor::rewards::RewardEvaluator<Model, Formula>::Resolved entries_;
  std::string reward_;
  std::string base_;
  ScratchFile rows_;
  std::set<double> values_;
  bool normalize_;
  double lastTime_ = 0;
  // Starts at 0, so it stays 0 when no value is positive: values of -3 and -1 give the plot range
  // -3:0.
  double largest_ = 0;
};

// Unlike the distribution, the columns are known from the start, one per structure, so each call
// writes its finished row straight to the .dat file. The destructor adds only the plot script.
template <class Model, class Formula>
class RewardExpectationObserver : public Observer {
 public:
  // names and entries run in parallel: entries needs a non-null list for each name. A single
  // structure puts its name into the file names; several share the plain "_exp".
  RewardExpectationObserver(Model& model, std::vector<std::string> names,
                            std::vector<const kelvor::rewards::RewardEntries*> entries, const std::string& name)
      : evaluator_(&model, true),
        names_(std::move(names)),
        base_(baseName(name) + "_exp" + (names_.size() == 1 ? "_" + names_[0] : std::string())),
        data_(base_ + ".dat", std::ios::out | std::ios::trunc) {
    data_ << "Time";
    for (size_t i = 0; i < names_.size(); ++i) {
      data_ << "," << names_[i];
      bindRewardEntries(model, *entries[i]);
      entries_.push_back(evaluator_.resolve(entries[i]));
    }
    data_ << "\n";
  }

  void operator()(double time, const Store& states) override {
    data_ << time;
    for (size_t i = 0; i < entries_.size(); ++i) {
      // The accumulator has to start empty for each structure, so the states are walked once per
      // structure.
      MeasuresVisitor<Model, Formula> visitor{evaluator_, entries_[i], {}, &names_[i], time};
      states.accept(visitor);
      data_ << "," << visitor.acc.mean();
    }
    data_ << "\n";
  }

  ~RewardExpectationObserver() override {
    std::ofstream os(base_ + ".gpl", std::ios::out | std::ios::trunc);
    os << "set title '" << base_ << "'\n"
       << "set xlabel 'time'\n"
       << "set ylabel 'value'\n"
       << "set datafile separator \",\"\n"
       << "plot";
    // Column 1 is the time and gnuplot counts from 1, so structure 0 is found in column 2.
    for (size_t i = 0; i < names_.size(); ++i)
      os << (i == 0 ? "" : ",") << " '" << base_ << ".dat' u 1:" << i + 2 << " w lp t '" << names_[i] << "'";
    os << "\n"
       << "set output '" << base_ << ".eps'\n"
       << "set terminal postscript eps\n"
       << "replot\n"
       << "quit\n";
  }

 private:
  kelvor::rewards::RewardEvaluator<Model, Formula> evaluator_;
  // Must stay declared before base_, whose initialiser reads names_, just as data_ opens a file
  // named by base_.
  std::vector<std::string> names_;
  std::vector<typename kelvor::rewards::RewardEvaluator<Model, Formula>::Resolved> entries_;
  std::string base_;
  std::ofstream data_;
};

// Treats one measure as a reward structure with a single entry whose condition is true in every
// state, so the same evaluator and visitor serve it. The stream is held by reference and must
// outlive the observer.
template <class Model, class Formula>
class MeasuresObserver : public Observer {
 public:
  MeasuresObserver(Model& model, double time, std::ostream& os, const std::string& measure,
                   vesk::functions::FunctionParser& parser)
      : evaluator_(&model, true),
        time_(time),
        os_(os),
        measure_(measure),
        function_(vesk::functions::parseFunctionString(parser, measure)) {
    entries_.push_back(
        std::make_shared<kelvor::rewards::RewardStructureEntry>(Formula::createConst(Formula::TRUE_), function_.get()));
    bindRewardEntries(model, entries_);
    resolved_ = evaluator_.resolve(&entries_);
  }

  void operator()(double time, const Store& states) override {
    // Called for each output time but acts at one. A time summed from steps, such as 0.1 + 0.2, is
    // not exactly 0.3, hence no test with ==.
    if (!closeTo(time_, time)) return;
    os_ << "eval : " << measure_;
    MeasuresVisitor<Model, Formula> visitor{evaluator_, resolved_, {}};
    states.accept(visitor);
    const double e = visitor.acc.mean();
    // No reported probability yet (cumulative at time 0): the measure is 0
    // throughout, with no spread, never the 0/0 of the weights.
    const double v = visitor.acc.sumWeight() > 0 ? visitor.acc.populationVariance() : 0.0;
    const std::string& m = measure_;
    kelvor::aux::finiteResult(e, "E[" + m + "]");
    kelvor::aux::finiteResult(v, "V[" + m + "]");
    // For the values 1 and 3 with weight 0.5 each, E is 2, V is 1, DV is 1 and the quotient is
    // 0.5.
    os_ << "\nE[" << m << "] = " << e << "\n"
        << "V[" << m << "] = " << v << "\n"
        << "DV[" << m << "] = " << std::sqrt(v) << "\n";
    // The quotient has no value for a mean of 0; its line is left out.
    if (e != 0) os_ << "V[" << m << "] / E[" << m << "]  = " << v / e << "\n";
    os_ << "\n";
  }

 private:
  kelvor::rewards::RewardEvaluator<Model, Formula> evaluator_;
  double time_;
  std::ostream& os_;
  std::string measure_;
  std::unique_ptr<vesk::functions::Function> function_;
  kelvor::rewards::RewardEntries entries_;
  typename kelvor::rewards::RewardEvaluator<Model, Formula>::Resolved resolved_;
};

}  // namespace kelvor::simulation::analysis
