/*
 * Fills the memory option from one fixed table, adding a separately allocated preset per row in
 * table order and flagging one row as the default.
 */
#include "analyser/dd_memory/IddMemoryPresets.h"

namespace kelvor::dd_memory {

void addIddMemoryPresets(IddMemoryOption& option) {
  struct Row {
    const char* id;
    const char* desc;
    vesk::idd::IDDInit params;
  };
  // maxNodesNr, uniqueHBitNr, fire, basic, unary, states, maxState cache bits,
  // listChunkSize, listLimit
  static const Row kRows[] = {
      {"0", "small", {500000, 9, 9, 7, 7, 6, 6, 524288, 64}},
      {"1", "medium", {1200000, 15, 15, 13, 13, 12, 12, 2097152, 128}},
      {"2", "large", {2000000, 21, 21, 19, 19, 18, 18, 2097152, 256}},
      {"3", "xlarge", {8000000, 23, 23, 21, 21, 20, 20, 2097152, 1024}},
      {"4", "xxlarge", {16000000, 24, 24, 22, 22, 20, 20, 2097152, 2048}},
      {"5", "xxxlarge", {32000000, 25, 25, 23, 23, 22, 22, 2097152, 4096}},
      {"6", "xxxxlarge", {64000000, 26, 26, 24, 24, 23, 23, 2097152, 8192}},
  };
  for (const Row& r : kRows) {
    // Wrapping r.id in std::string compares the text, where a bare pointer comparison would
    // compare addresses. Only the id "3" yields true, so renaming it would leave no row flagged.
    option.add(std::make_shared<DDInitParams<vesk::idd::Idd>>(r.params, r.id, r.desc), std::string(r.id) == "3");
  }
}

}  // namespace kelvor::dd_memory
