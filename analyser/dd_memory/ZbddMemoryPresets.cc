#include "analyser/dd_memory/ZbddMemoryPresets.h"

namespace kelvor::dd_memory {

void addZbddMemoryPresets(ZbddMemoryOption& option) {
  struct Row {
    const char* id;
    const char* desc;
    vesk::zbdd::ZbddInit params;
  };
  // maxNodesNr, uniqueHBitNr, fire, basic, unary, states, maxState cache bits.
  // The small preset's basic and unary caches are 8 bits, its fire cache 15.
  static const Row kRows[] = {
      {"0", "small", {1000000, 19, 15, 8, 8, 6, 6}},           {"1", "medium", {2000000, 20, 20, 18, 17, 16, 17}},
      {"2", "large", {4000000, 21, 21, 19, 18, 17, 18}},       {"3", "xlarge", {8000000, 22, 22, 20, 19, 18, 19}},
      {"4", "xxlarge", {16000000, 23, 23, 21, 20, 19, 20}},    {"5", "xxxlarge", {120000000, 25, 25, 23, 22, 20, 22}},
      {"6", "xxxxlarge", {600000000, 26, 26, 24, 23, 21, 23}},
  };
  for (const Row& r : kRows) {
    option.add(std::make_shared<DDInitParams<vesk::zbdd::Zbdd>>(r.params, r.id, r.desc), std::string(r.id) == "3");
  }
}

}  // namespace kelvor::dd_memory
