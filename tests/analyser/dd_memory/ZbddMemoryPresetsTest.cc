/*
 * Fills an option with the memory presets, checks the default, then selects each preset by id and
 * compares its full description. At the end it looks at the cache sizes of the smallest preset.
 */
#include <gtest/gtest.h>

#include "analyser/dd_memory/ZbddMemoryPresets.h"

namespace {

// Every preset's description carries the package's own size estimate.
TEST(ZbddMemoryPresets, IdsDescriptionsEstimatesAndDefault) {
  kelvor::dd_memory::ZbddMemoryOption option("memory-dd", "memory requirements selection");
  kelvor::dd_memory::addZbddMemoryPresets(option);
  const std::pair<const char*, const char*> expected[] = {
      {"0", "small (approximate memory requirements: 17MB)"},
      {"1", "medium (approximate memory requirements: 60MB)"},
      {"2", "large (approximate memory requirements: 121MB)"},
      {"3", "xlarge (approximate memory requirements: 242MB)"},
      {"4", "xxlarge (approximate memory requirements: 484MB)"},
      {"5", "xxxlarge (approximate memory requirements: 2759MB)"},
      {"6", "xxxxlarge (approximate memory requirements: 11011MB)"},
  };
  // Both default checks come before the first onParse, which would replace the selection they
  // read.
  EXPECT_EQ(option.getValue()->id, "3");
  EXPECT_EQ(option.getValue()->params.maxNodesNr, 8000000u);
  for (const auto& [id, desc] : expected) {
    option.onParse(id);
    EXPECT_EQ(option.getValue()->id, id);
    EXPECT_EQ(option.getValue()->getDesc(), desc);
  }
  // The loop ends with preset 6 selected, so 0 has to be chosen again before its parameters are
  // read.
  option.onParse("0");
  const vesk::zbdd::ZbddInit& small = option.getValue()->params;
  EXPECT_EQ(small.fireOpCacheBits, 15u);
  EXPECT_EQ(small.basicOpCacheBits, 8u);
  EXPECT_EQ(small.unaryOpCacheBits, 8u);
}

}  // namespace
