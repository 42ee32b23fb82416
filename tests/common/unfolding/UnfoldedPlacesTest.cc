// The plain places' order: the natural order of zimq::alphanum_less,
// computed after the common beginning of two names.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/auxi/AlphaNum.h"
#include "common/unfolding/UnfoldedPlace.h"

namespace {

using vesk::unfolding::natural_less;

// Takes alphanum_less as the measure and checks natural_less against it, first on chosen names and
// then on random ones.
TEST(UnfoldedPlaces, NaturalOrderIsTheAlphanumOrder) {
  const natural_less less;
  const zimq::alphanum_less alphanum;
  // Common beginnings that end inside, after and before runs of digits;
  // numbers equal in value; prefixes.
  const std::vector<std::string> names = {"",      "p",     "p_",     "p_1",    "p_2", "p_10",  "p_01",
                                          "p_1_2", "p_12",  "p_1_10", "p_1a",   "p1",  "p10",   "p_d9_s1",
                                          "p_d10", "p_d09", "p_d9",   "p_d9_s", "q_1", "p_100", "p_99"};
  // Both orders of each pair and each name with itself, 441 comparisons for the 21 names.
  for (const auto& a : names)
    for (const auto& b : names) EXPECT_EQ(less(a, b), alphanum(a, b)) << "'" << a << "' < '" << b << "'";

  // The fixed seed gives the same names on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  // Few letters and many digits, with 0 among them, make runs of digits and leading zeros
  // frequent.
  const std::string alphabet = "ab_0129";
  auto name = [&] {
    std::string s;
    for (int n = std::uniform_int_distribution<int>(0, 7)(rng); n > 0; --n)
      s += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
    return s;
  };
  for (int i = 0; i < 50000; ++i) {
    const std::string a = name();
    // The second name starts with a random part of the first, from nothing to the whole, so the
    // common beginning may end in the middle of a number: b_12 cut to b_1 and followed by 09 gives
    // b_109.
    const std::string b = a.substr(0, std::uniform_int_distribution<std::size_t>(0, a.size())(rng)) + name();
    ASSERT_EQ(less(a, b), alphanum(a, b)) << "'" << a << "' < '" << b << "'";
    ASSERT_EQ(less(b, a), alphanum(b, a)) << "'" << b << "' < '" << a << "'";
  }
}

TEST(UnfoldedPlaces, FoundByNameAndWalkedInNaturalOrder) {
  vesk::unfolding::UnfoldedPlaces places;
  for (const std::string n : {"p_10", "p_2", "p_1", "q_1"})
    EXPECT_TRUE(places.emplace(n, {0, std::make_shared<vesk::andl::Place>(vesk::andl::PlType::discrete, n, "0", "")}));
  // A name already present is refused, and the entry made first stays, as the lookup below shows.
  EXPECT_FALSE(places.emplace("p_2", {}));
  ASSERT_NE(places.find("p_2"), nullptr);
  EXPECT_EQ(places.find("p_2")->place->name_, "p_2");
  EXPECT_EQ(places.find("p_3"), nullptr);
  std::vector<std::string> entered;
  for (const auto& [name, p] : places) entered.emplace_back(name);
  // A plain walk follows the order of entry; the refused p_2 has left no second entry.
  EXPECT_EQ(entered, (std::vector<std::string>{"p_10", "p_2", "p_1", "q_1"}));
  std::vector<std::string> order;
  // The function given selects the entries to be sorted; this one takes them all. The result holds
  // pointers to entries, and the walk order above is separate from it.
  for (const auto* e : places.naturalOrder([](const auto&) { return true; })) order.emplace_back(e->first);
  EXPECT_EQ(order, (std::vector<std::string>{"p_1", "p_2", "p_10", "q_1"}));
}

}  // namespace
