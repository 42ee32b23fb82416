/*
 * Finds and refuses requests for stochastic analyses that are not supported. A fixed list of
 * option names is searched in order against the registry, the first one explicitly set is handed
 * back, and a separate function turns such an option into an exception. Search and refusal are
 * apart, so a caller can ask whether there is such a request without raising an error.
 */
#include "analyser/process/UnbuiltOptions.h"

#include <string>

#include "common/exc/Exc.h"

namespace kelvor::process {

// The vector is built on the first call and then shared, so the returned reference stays valid for
// later calls. The views point at string literals, which live as long as the program, so no text
// is copied. Names are written without leading dashes, as the registry lookup takes them. A name
// left out of the list is not noticed by firstUnbuiltRequest, even when the user sets that option.
const std::vector<std::string_view>& unbuiltStochasticOptions() {
  static const std::vector<std::string_view> names = {"reward-file",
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
                                                      "appr-steps",
                                                      "appr-delta",
                                                      "appr-epsilon",
                                                      "appr-lambda",
                                                      "export-prism",
                                                      "export-mrmc",
                                                      "export-reward-andl"};
  return names;
}

// The order of the list, not that of the command line, decides which option is reported. With both
// --transient and --simulative set, the result is simulative, because it stands earlier in the
// list. Null means that none of the listed options was explicitly set, so the result must be
// tested before it is dereferenced for refuseUnbuilt.
const kelvor::options::Option* firstUnbuiltRequest(const kelvor::options::OptionsRegistry& registry) {
  for (std::string_view name : unbuiltStochasticOptions()) {
    // The lookup gets a std::string built explicitly, because a string_view does not convert to
    // one implicitly.
    const kelvor::options::Option* option = registry.getOption(std::string(name));
    // A listed name that is not registered is passed over here, whereas the lookup in
    // StochasticRoad.cc throws for one. The test is on explicitlySet and not on hasValue, so that
    // an option which merely has a default does not count as a request.
    if (option != nullptr && option->explicitlySet()) return option;
  }
  return nullptr;
}

// Does not return normally: every call throws. The message names just the one option passed in, so
// with several unsupported options set the user learns of the first in list order, and of the next
// only after removing it.
void refuseUnbuilt(const kelvor::options::Option& option) {
  throw vesk::exc::Exc(VESK_HERE, "the stochastic analyses are not supported yet: --" + option.getShortcut());
}

}  // namespace kelvor::process
