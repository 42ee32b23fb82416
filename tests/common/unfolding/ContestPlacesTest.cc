// The places of the coloured contest models: how many plain places each
// unfolds to and how many tokens they hold together.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ColouredNets.h"
#include "common/auxi/Conversions.h"

namespace {

namespace fs = std::filesystem;

TEST(ContestPlaces, EveryColourOfEveryPlaceHasItsPlainPlace) {
  if (kelvor::test::sharedDir().empty()) GTEST_SKIP() << "no shared contest models";
  const struct {
    const char* model;
    std::size_t places;
    long tokens;
  } cases[] = {
      {"Peterson-COL-2", 108, 8},          {"Philosophers-COL-000005", 25, 10}, {"Referendum-COL-0010", 31, 1},
      {"SharedMemory-COL-000005", 46, 11}, {"TokenRing-COL-005", 36, 6},
  };
  for (const auto& c : cases) {
    const fs::path file = kelvor::test::sharedDir() / "mcc" / c.model / "model.pnml";
    if (!fs::exists(file)) continue;
    auto net = kelvor::test::readNet(file.string());
    // Only the places are unfolded here.
    net->transitions_.clear();
    vesk::functions::FunctionRegistry registry;
    kelvor::test::Unfolder unfold(net, registry);
    unfold(false, false);
    long tokens = 0;
    for (const auto& [name, p] : unfold.places) tokens += vesk::aux::toInt(p.place->marking_);
    EXPECT_EQ(unfold.places.size(), c.places) << c.model;
    EXPECT_EQ(tokens, c.tokens) << c.model;
  }
}

}  // namespace
