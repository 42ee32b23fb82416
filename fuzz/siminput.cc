// Recorded simulation runs (--sim-input-file): the trace is replayed by the
// PLTLc checker and by the trace generation over a small net whose place
// names the seed traces use, as a run of the program does it.
#include <string>
#include <vector>

#include "analyser/ltl/LTLFormula.h"
#include "analyser/process/IddRSBased.h"
#include "common/formula/ILFormula.h"
#include "fuzz/FuzzSupport.h"

namespace {

const char kNet[] = R"(spn [replay]
{
places:
  ON = 1; OFF = 0; A = 1; B = 0;
transitions:
  off : [ON >= 1] : [ON - 1] & [OFF + 1] : 1;
  on : [OFF >= 1] : [OFF - 1] & [ON + 1] : 2;
  decay : [A >= 1] : [A - 1] & [B + 1] : 1;
}
)";

const char kFormulas[] = "P =? [ F [0,1] OFF > 0 ];\nP =? [ G [0,2] A + B = 1 ];\n";

const std::string& file(const char* text, const char* suffix) {
  const std::string& path =
      kelvor::fuzz::inputFile(reinterpret_cast<const uint8_t*>(text), std::char_traits<char>::length(text), suffix);
  return path;
}

void replay(std::vector<std::string> args) {
  args.insert(args.begin(), "kelvor");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  kelvor::fuzz::Functions registries;  // each run as if alone
  kelvor::fuzz::run([&] {
    kelvor::process::IddRSBased analysis;
    if (!analysis.registerOptions(analysis.getRegistry()) ||
        !analysis.parseOptions(analysis.getRegistry(), static_cast<int>(args.size()), argv.data()) ||
        !analysis.checkOptions())
      std::abort();  // the harness's own arguments
    if (analysis.doInit()) analysis.doProcess();
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string net = file(kNet, ".andl");
  static const std::string formulas = file(kFormulas, ".ltl");
  const std::string trace = "--sim-input-file=" + kelvor::fuzz::inputFile(data, size, ".csv");
  const std::vector<std::string> common = {"--net-file=" + net, trace, "--threads=1", "--seed=1"};
  std::vector<std::string> ltl = common;
  ltl.insert(ltl.end(), {"--ltl-file=" + formulas, "--sim-runs=3", "--sim-stop=1", "--sim-algorithm=98"});
  replay(ltl);
  std::vector<std::string> observe = common;
  observe.insert(observe.end(), {"--simulative", "--observe=A", "--sim-stop=2", "--split-interval=4", "--sim-runs=2"});
  replay(observe);
  kelvor::fuzz::collectFormulas<kelvor::ltl::LTLFormula<vesk::il::ILFormula>, vesk::il::ILFormula>();
  return 0;
}
