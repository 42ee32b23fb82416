/*
 * Checks how `seconds2String` turns a number of seconds into text with a blank after each piece.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/auxi/Seconds2String.h"

namespace {

TEST(Seconds2String, Pieces) {
  // Fractions are cut off and zero minutes are left out. From one day on only whole days appear:
  // 90000 s is a day and an hour but reads "1d ".
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "0s "},
      {59.9, "59s "},
      {60, "1min 0s "},
      {3600, "1h 0s "},
      {3725, "1h 2min 5s "},
      {86399.99, "23h 59min 59s "},
      {86400, "1d "},
      {90000, "1d "},
      {200000, "2d "},
      // Not a duration: shown as none rather than converted undefinedly.
      {-5, "0s "},
      {NAN, "0s "},
  };
  for (const auto& c : cases) EXPECT_EQ(vesk::aux::seconds2String(c.seconds), c.text) << c.seconds;
}

}  // namespace
