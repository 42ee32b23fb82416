/*
 * Checks place orderings that ignore the structure of the net: as read, by name, by name with
 * numbers compared as numbers, and random. The random orders, for places and transitions alike,
 * draw from one shared generator. The test predicts them by repeating the same draws, in the same
 * sequence, on an engine of its own.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "TestNets.h"
#include "analyser/net/ptnet_order/SimplePlOrders.h"
#include "analyser/net/ptnet_order/TransOrders.h"

using namespace kelvor::ptnet;
using kelvor::test::Names;
using kelvor::test::namesOf;
using kelvor::test::TestNet;

namespace {

TestNet named(const Names& names) {
  TestNet n;
  for (const auto& name : names) n.place(name);
  return n;
}

// The drawing scheme of the random orders on a private engine.
Names shuffled(Names names, std::mt19937& engine) {
  // Writing the bound as i + 1 < size keeps an empty list out of the loop, where size - 1 would
  // wrap around.
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    // The integer type matters as well as the range, because the library may consume the engine
    // differently for another type.
    std::uniform_int_distribution<int64_t> draw(0, static_cast<int64_t>(names.size() - 1 - i));
    const int64_t j = draw(engine);
    if (j != 0) std::swap(names[i], names[i + j]);
  }
  return names;
}

}  // namespace

TEST(SimplePlOrders, ByNameAndAsRead) {
  struct Case {
    Names places;
    Names plain, lex, natural;
  };
  const std::vector<Case> cases = {
      {{"b", "a", "c"}, {"b", "a", "c"}, {"a", "b", "c"}, {"a", "b", "c"}},
      {{"p2", "p10", "p1", "P1"}, {"p2", "p10", "p1", "P1"}, {"P1", "p1", "p10", "p2"}, {"P1", "p1", "p2", "p10"}},
      {{"x10y", "x9y", "x9"}, {"x10y", "x9y", "x9"}, {"x10y", "x9", "x9y"}, {"x9", "x9y", "x10y"}},
      {{"q1", "p10", "p2"}, {"q1", "p10", "p2"}, {"p10", "p2", "q1"}, {"p2", "p10", "q1"}},
      {{}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    TestNet n = named(c.places);
    EXPECT_EQ(namesOf(*genPlainPlOrder(n.net())), c.plain);
    EXPECT_EQ(namesOf(*genLexPlOrder(n.net())), c.lex);
    EXPECT_EQ(namesOf(*genAlphaNumPlOrder(n.net())), c.natural);
    // The order itself depends on what the shared generator has drawn before, so just the size is
    // compared.
    EXPECT_EQ(genRandomPlOrder(n.net())->size(), c.places.size());
  }
  TestNet n = named({"b", "a", "c"});
  auto reversed = genPlainPlOrder(n.net());
  reversed->reverseOrdering();
  EXPECT_EQ(namesOf(*reversed), (Names{"c", "a", "b"}));
  EXPECT_EQ(reversed->getIdx(n.p("b")), 2u);
}

TEST(SimplePlOrders, RandomOrdersShareOneDefaultSeededGenerator) {
  Names places, transitions;
  for (int i = 0; i < 12; ++i) places.push_back("p" + std::to_string(i));
  for (int i = 0; i < 9; ++i) transitions.push_back("t" + std::to_string(i));
  TestNet n = named(places);
  for (const auto& t : transitions) n.trans(t);
  TestNet single = named({"only"});

  // The expectations start from the seed, so they hold only if the shared generator has drawn
  // nothing earlier in the process. The three shuffles must keep the order of the calls they
  // predict.
  std::mt19937 engine;  // 5489, as the shared one
  const Names expectedPlaces = shuffled(places, engine);
  const Names expectedTrans = shuffled(transitions, engine);
  const Names expectedSecond = shuffled(places, engine);

  EXPECT_EQ(namesOf(*genRandomPlOrder(n.net())), expectedPlaces);
  // One place draws nothing, so the next order continues where it stopped.
  EXPECT_EQ(namesOf(*genRandomPlOrder(single.net())), (Names{"only"}));
  EXPECT_EQ(namesOf(*genRandomTrOrder(n.net())), expectedTrans);
  EXPECT_EQ(namesOf(*genRandomPlOrder(n.net())), expectedSecond);
  EXPECT_NE(expectedPlaces, places);
}
