/*
 * Compares calcApproxSize() of seven table-size presets, from half a million to 64 million nodes,
 * with fixed expected figures.
 */
#include <gtest/gtest.h>

#include "common/idd/IDDInit.h"

namespace {

TEST(IDDInit, EstimatesOfTheMemoryPresets) {
  struct Row {
    vesk::idd::IDDInit preset;
    uint32_t mb;
  };
  const Row rows[] = {
      {{500000, 9, 9, 7, 7, 6, 6, 524288, 64}, 86},
      {{1200000, 15, 15, 13, 13, 12, 12, 2097152, 128}, 182},
      {{2000000, 21, 21, 19, 19, 18, 18, 2097152, 256}, 419},
      {{8000000, 23, 23, 21, 21, 20, 20, 2097152, 1024}, 1678},
      {{16000000, 24, 24, 22, 22, 20, 20, 2097152, 2048}, 3292},
      {{32000000, 25, 25, 23, 23, 22, 22, 2097152, 4096}, 6712},
      {{64000000, 26, 26, 24, 24, 23, 23, 2097152, 8192}, 13425},
  };
  // EXPECT, not ASSERT, so one wrong estimate does not hide the others; maxNodesNr names the
  // failing row.
  for (const Row& r : rows) EXPECT_EQ(r.preset.calcApproxSize(), r.mb) << r.preset.maxNodesNr;
}

}  // namespace
