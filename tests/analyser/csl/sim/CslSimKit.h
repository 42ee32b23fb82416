// A net, its Markov model, the simulation options and the simulative CSL
// checker over formula texts, with what a check printed and collected.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/csl/CslFormulaFile.h"
#include "analyser/csl/sim/SimulativeCslModelChecker.h"
#include "analyser/ctmc/ChainNets.h"
#include "analyser/simulation/SimulatorChoices.h"
#include "common/formula/ILFormula.h"
#include "support/SimulationOptionSet.h"

namespace kelvor::test {

using CslF = kelvor::csl::CSLFormula<vesk::il::ILFormula>;
using SimChecker = kelvor::csl::SimulativeCslModelChecker<kelvor::ctmc::MarkovModel, vesk::il::ILFormula>;

// A -2-> B.
inline const char* const kAtoB2 = "spn [ab] { places: A = 1; B = 0; transitions: t : [A >= 1] : [A - 1] & [B + 1] : 2; }";
// A -1-> B.
inline const char* const kAtoB1 = "spn [ab] { places: A = 1; B = 0; transitions: t : [A >= 1] : [A - 1] & [B + 1] : 1; }";
// A -1-> B -1-> D.
inline const char* const kChain3 =
    "spn [abd] { places: A = 1; B = 0; D = 0; transitions: ab : [A >= 1] : [A - 1] & [B + 1] : 1; "
    "bd : [B >= 1] : [B - 1] & [D + 1] : 1; }";
// ON -1-> OFF -3-> ON, starting ON.
inline const char* const kOnOff =
    "spn [onoff] { places: ON = 1; OFF = 0; transitions: off : [ON >= 1] : [ON - 1] & [OFF + 1] : 1; "
    "on : [OFF >= 1] : [OFF - 1] & [ON + 1] : 3; }";

// The rewards of the driver's implicit structures that the tests use.
inline const char* const kTime = "rewards [time] { true : 1 ; }";
inline const char* const kTimeAndOn = "rewards [time] { true : 1 ; }\nrewards [ON] { true : ON ; }";

struct CheckRun {
  std::string out;
  std::vector<kelvor::stat::Accumulator> samples;
  std::vector<uint32_t> runs;
  double end = 0;
};

// The timings as "T", the progress display dropped.
inline std::string masked(const std::string& out) {
  static const std::regex time(R"(mc time: [^\n]*)");
  static const std::regex progress(R"(\rprogress: \d+%(, elapsed time: \d+m *\d+\.\d+sec)?\n?)");
  return std::regex_replace(std::regex_replace(out, progress, ""), time, "mc time: T");
}

// The bounds of every "Expected ... = [lo, hi]" line.
inline std::vector<std::pair<double, double>> intervals(const std::string& out) {
  static const std::regex line(R"(= \[([^,]+), ([^\]]+)\] with)");
  std::vector<std::pair<double, double>> r;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
    r.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  return r;
}

class CslSim {
 public:
  // The on/off net also has the structure of its place ON. By text: copies
  // of one literal need not share an address.
  explicit CslSim(const char* andl) : CslSim(andl, std::strcmp(andl, kOnOff) == 0 ? kTimeAndOn : kTime) {}
  CslSim(const char* andl, const std::string& rewardText) : kit(andl), model(kit.model()) {
    if (!rewardText.empty()) rewards = readRewards(kit, rewardText);
  }

  std::list<CslF> formulas(const std::string& text) { return readCslFormulas(kit, text); }

  // runs < 0 leaves sim-runs unset; stop < 0 leaves sim-stop unset.
  CheckRun check(const std::string& text, int runs, int threads = 1, unsigned seed = 7, double stop = -1,
                 std::istream* in = nullptr) {
    const std::list<CslF> fs = formulas(text);
    if (runs >= 0) o.simRuns.setValue(runs);
    o.threads.setValue(threads);
    if (stop >= 0) o.simStop.setValue(stop);
    kelvor::options::GillespieSimulation gen("1");
    std::ostringstream out;
    std::srand(seed);
    SimChecker checker(*model, o.record, gen, out, -1);
    if (in != nullptr) checker.setInput(*in);
    checker.check(fs, rewards);
    return {masked(out.str()), checker.getAccumulators(), checker.getRunsPerFormula(), checker.getEndTime()};
  }

  ChainKit kit;
  std::unique_ptr<kelvor::ctmc::MarkovModel> model;
  SimOptionSet o;
  kelvor::rewards::RewardMap rewards;
};

}  // namespace kelvor::test
