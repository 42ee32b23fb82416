/*
 * Fills an option with the node memory presets, then selects each by id and compares its
 * description word for word. A changed size or name therefore has to be entered in the table here
 * too.
 */
#include <gtest/gtest.h>

#include "analyser/dd_memory/IddMemoryPresets.h"

namespace {

// Every preset's description carries the package's own size estimate.
TEST(IddMemoryPresets, IdsDescriptionsEstimatesAndDefault) {
  kelvor::dd_memory::IddMemoryOption option("memory-dd", "memory requirements selection");
  kelvor::dd_memory::addIddMemoryPresets(option);
  const std::pair<const char*, const char*> expected[] = {
      {"0", "small (approximate memory requirements: 86MB)"},
      {"1", "medium (approximate memory requirements: 182MB)"},
      {"2", "large (approximate memory requirements: 419MB)"},
      {"3", "xlarge (approximate memory requirements: 1678MB)"},
      {"4", "xxlarge (approximate memory requirements: 3292MB)"},
      {"5", "xxxlarge (approximate memory requirements: 6712MB)"},
      {"6", "xxxxlarge (approximate memory requirements: 13425MB)"},
  };
  // The default has to be read before the loop, because onParse replaces the current selection.
  EXPECT_EQ(option.getValue()->id, "3");
  for (const auto& [id, desc] : expected) {
    option.onParse(id);
    EXPECT_EQ(option.getValue()->id, id);
    EXPECT_EQ(option.getValue()->getDesc(), desc);
  }
}

}  // namespace
