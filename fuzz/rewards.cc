// Rewards files (--reward-file), read against a small stochastic net with
// the place and transition names of the seed files.
#include "analyser/rewards/RewardMap.h"
#include "analyser/rewards/RewardsFile.h"
#include "common/formula/ILFormula.h"
#include "fuzz/FuzzSupport.h"

namespace {

const char kNet[] = R"(spn [rewards]
{
places:
  P1 = 1; P2 = 0; A = 1; B = 0;
transitions:
  T : [P1 >= 1] : [P1 - 1] & [P2 + 1] : 1;
  T2 : [P2 >= 1] : [P2 - 1] & [P1 + 1] : 2;
  go : [A >= 1] : [A - 1] & [B + 1] : 1;
  back : [B >= 1] : [B - 1] & [A + 1] : 3;
}
)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kelvor::ptnet::PTNet& net = kelvor::fuzz::fixedNet(kNet);
  kelvor::fuzz::Functions f;
  const std::string& path = kelvor::fuzz::inputFile(data, size, ".rewards");
  {
    kelvor::rewards::RewardMap map;
    kelvor::fuzz::run([&] { (void)kelvor::rewards::parseRewardsFile(net, f.parser, path.c_str(), map); });
  }
  kelvor::fuzz::collectFormulas<vesk::il::ILFormula>();
  return 0;
}
