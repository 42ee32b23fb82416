// The option names of both driver variants, in registration order: every one
// must be accepted by the registry and selectable by its full name.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ArgList.h"
#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"

namespace {

using kelvor::options::BasicOption;
using kelvor::options::OptionsRegistry;

// Names shared by both variants. Spelling and case have to be kept, since the list holds names
// such as max-val and Max-vals that differ in little more than the case of their first letter. The
// order here is the order of registration. An entry added here is covered by both tests without
// further changes, because they take their expected sizes from the lists.
const std::vector<std::string> kBaseNames = {"help",
                                             "hidden-options",
                                             "net-file",
                                             "ignore-rates",
                                             "const",
                                             "memory-dd",
                                             "trans-order",
                                             "torder-read",
                                             "Torder-write",
                                             "place-order",
                                             "porder-read",
                                             "Porder-write",
                                             "Porder-numeric",
                                             "Porder-arc-weights",
                                             "Porder-initial",
                                             "multiply-m0",
                                             "rs-algorithm",
                                             "sat-rs-noown",
                                             "sat-single",
                                             "show-it",
                                             "max-val",
                                             "Max-vals",
                                             "max-state",
                                             "state-transitions",
                                             "dead-check",
                                             "Dead-states",
                                             "Dead-trace",
                                             "rev-check",
                                             "terminal-sccs",
                                             "enum-term-sccs",
                                             "tsccs-rev-check",
                                             "live-net-check",
                                             "Live-trans",
                                             "Not-live-trans",
                                             "ctl-file",
                                             "ctl-show-it",
                                             "ctl-rs-algorithm",
                                             "ctl-sat-rs-noown",
                                             "ctl-sat-single",
                                             "detect-leak-transitions",
                                             "write-constant-places",
                                             "write-max-unmark-siphon",
                                             "check-duplicate-identical-transitions",
                                             "check-incidence-matrix-only",
                                             "write-duplicate-identical-transitions",
                                             "mcc-mode",
                                             "mcc-file",
                                             "unfolder",
                                             "function-parser",
                                             "function-representation",
                                             "reduce-functions",
                                             "immediate-substitution",
                                             "bookkeeping",
                                             "count2CountXY",
                                             "lookup2Move2DGrid",
                                             "threads",
                                             "write-dot",
                                             "write-nodes-per-level",
                                             "export-constants",
                                             "export-prism",
                                             "export-mrmc",
                                             "export-andl",
                                             "export-reward-andl"};

// Names that the second variant registers after the base names. They must not repeat a base name,
// because the size check counts every entry of both lists: 63 base names and 70 names here have to
// give 133 registered options.
const std::vector<std::string> kStochasticNames = {"reward-file",
                                                   "suppress-implicit-rewards",
                                                   "lin-solver",
                                                   "vector-format",
                                                   "sparse",
                                                   "steady-complete",
                                                   "print-results",
                                                   "precision-results",
                                                   "print-intermediate-vectors",
                                                   "print-size",
                                                   "print-ctmc",
                                                   "export-state-dist-gnuplot",
                                                   "export-dist-evolution",
                                                   "export-exp-evolution",
                                                   "single-file",
                                                   "export-results",
                                                   "list-rewards",
                                                   "print-Reward-vector",
                                                   "print-states",
                                                   "print-rates",
                                                   "write-cache",
                                                   "csl-file",
                                                   "separate-top-transitions",
                                                   "task-thread-ratio",
                                                   "merge-factor",
                                                   "max-iterations",
                                                   "truncation-layer",
                                                   "cache-at-once",
                                                   "steps-joint-distribution",
                                                   "csrl-markovian-full",
                                                   "csrl-markovian-reduce-bounds",
                                                   "csrl-markovian-delta",
                                                   "poisson-naive",
                                                   "ltl-file",
                                                   "simulative",
                                                   "sim-algorithm",
                                                   "sim-runs",
                                                   "sim-sample-size",
                                                   "sim-delta",
                                                   "sim-scaling-factor",
                                                   "sim-confidence",
                                                   "sim-error",
                                                   "sim-accuracy",
                                                   "sim-start",
                                                   "sim-stop",
                                                   "sim-export-standard-deviation",
                                                   "sim-export-firing",
                                                   "sim-input-file",
                                                   "sim-input-separator",
                                                   "seed",
                                                   "sim-partitions",
                                                   "part-output-file",
                                                   "xslices",
                                                   "steady-state",
                                                   "block-size",
                                                   "transient",
                                                   "split-interval",
                                                   "performability",
                                                   "observe",
                                                   "discretize",
                                                   "normalize",
                                                   "eval-filter",
                                                   "eval-measure",
                                                   "cumulative",
                                                   "approximative",
                                                   "appr-states",
                                                   "appr-steps",
                                                   "appr-delta",
                                                   "appr-epsilon",
                                                   "appr-lambda"};

// Registers the names as text options (help and hidden-options as switches).
struct Variant {
  // Builds one option per name and registers it at once, so the registry sees the names in list
  // order. The names are copied into the options, and the list is not needed after construction.
  explicit Variant(const std::vector<std::string>& names) {
    // Makes this registry the current one before anything is registered, replacing the one an
    // earlier test installed. The pointer leads to a member, so it is valid no longer than this
    // Variant.
    kelvor::options::oReg(&reg);
    for (const std::string& name : names) {
      // These two become bool switches and every other name a text option. They land in a separate
      // vector, which expectEveryNameSelectable does not walk; for them the tests check
      // registration through the size, and for help its line in the help text as well.
      if (name == "help" || name == "hidden-options") {
        // The default is false, which is why the help text shows "h (default: false)" for a switch
        // that was not given.
        switches.push_back(std::make_unique<BasicOption<bool>>(name, "h", false, ""));
        reg.registerOption(switches.back().get());
      } else {
        // No default is passed, so the option starts without a value and explicitlySet can turn
        // true only through a parse.
        texts.push_back(std::make_unique<BasicOption<std::string>>(name, "t"));
        // The registry is handed a raw pointer, while the vector keeps ownership.
        reg.registerOption(texts.back().get());
      }
    }
  }

  OptionsRegistry reg;
  // The options are held through unique_ptr so that each keeps its address when the vector grows;
  // pointers already given to the registry would dangle if the options were stored by value.
  std::vector<std::unique_ptr<BasicOption<bool>>> switches;
  std::vector<std::unique_ptr<BasicOption<std::string>>> texts;
};

// Parses one command line per text option and checks that this option received the value. All
// parses go to the same registry, so options set in earlier rounds stay set. A name that selected
// some other option would leave its own unset and be reported, as long as no earlier round had set
// it.
void expectEveryNameSelectable(Variant& variant) {
  for (const auto& option : variant.texts) {
    const std::string& name = option->getShortcut();
    // For net-file the argument reads "--net-file=v". The full name is given although the registry
    // accepts shortened names too, so the check also covers names that share a beginning, such as
    // sim-start and sim-stop.
    kelvor::test::ArgList args{"--" + name + "=v"};
    // A fresh stream takes the parser's output, which is not looked at here; the error flag
    // decides.
    std::ostringstream os;
    variant.reg.parse(args.argc(), args.argv(), os);
    // Read right after each parse, so that a failure is reported with the name that caused it.
    EXPECT_FALSE(variant.reg.errorDetected()) << name;
    // The error flag alone would not show which option took the value, so the option itself is
    // asked as well.
    EXPECT_TRUE(option->explicitlySet()) << name;
  }
}

TEST(DriverOptionTables, ZeroSuppressedVariant) {
  Variant variant(kBaseNames);
  // Switches and text options bring no sub-options with them, so the registry must hold exactly as
  // many options as there are names: 63 here. A registration that got lost would show as a smaller
  // number.
  EXPECT_EQ(variant.reg.size(), kBaseNames.size());
  expectEveryNameSelectable(variant);
}

TEST(DriverOptionTables, IntervalVariantWithStochasticOptions) {
  // A copy, because the shared list is const and the first variant must keep seeing the base names
  // alone.
  std::vector<std::string> names(kBaseNames);
  // Appending keeps the base names in front, which gives the registration order of this variant.
  names.insert(names.end(), kStochasticNames.begin(), kStochasticNames.end());
  Variant variant(names);
  // 63 base names and 70 stochastic ones make 133.
  EXPECT_EQ(variant.reg.size(), names.size());
  expectEveryNameSelectable(variant);

  // The longest names have 37 characters: descriptions start in column 44.
  std::ostringstream help;
  // Called after the parses, which is harmless for the line checked below: help is a switch and
  // was not among the parsed names, so its description carries no "set:" part.
  variant.reg.outputHelp(help);
  // "--help" has 6 characters and is padded with 37 blanks to 43, so the text starts in column 44.
  // The longest entry, such as --check-duplicate-identical-transitions=, takes 2 + 37 + 1 = 40
  // characters, which leaves a gap of 3. A longer name in either list would widen the column and
  // change the 37 here. The leading line break makes sure that the match starts a line.
  EXPECT_NE(help.str().find("\n--help" + std::string(37, ' ') + "h (default: false)\n"), std::string::npos);
}

}  // namespace
