/*
 * Exercises the rewrites of place patterns, count queries and grid lookups. Patterns are expanded
 * to place names first; setVariableIds then binds the names and hangs a derived form behind the
 * written expression, as the last child of the count or lookup node. Printing shows the expression
 * as written, so the tests reach the derived form through rootOf and children.back(). The two
 * flags of setVariableIds ask for grid forms, the first for counts and the second for lookups; a
 * shape that does not fit is left as it is.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "FunctionTestSupport.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/FunctionExceptions.h"
#include "common/functions/repr/CountToSum.h"
#include "common/functions/repr/GridPattern.h"
#include "common/functions/repr/SimulatorFunction.h"

using namespace vesk::functions;
using kelvor::test::FunctionKit;

namespace {

// The reference points into f and is good only as long as f lives. A function of another type
// makes the cast throw.
const RFDAGS& rootOf(const Function& f) { return dynamic_cast<const SimulatorFunction&>(f).getRoot(); }

// Ids in name order: the order place ids have in the test nets below.
std::map<std::string, unsigned> idsOf(const std::vector<std::string>& names) {
  std::map<std::string, unsigned> ids;
  for (unsigned i = 0; i < names.size(); ++i) ids[names[i]] = i;
  return ids;
}

// The loops produce the cells in name order, so idsOf gives cell_x_y the id 3 * x + y: cell_1_0
// gets 3 and cell_2_2 gets 8. The grid rewrite depends on this unbroken run of ids.
std::vector<std::string> gridNames() {
  std::vector<std::string> names;
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) names.push_back("cell_" + std::to_string(x) + "_" + std::to_string(y));
  return names;
}

TEST(PlacePatterns, ExpandToMatchingPlaces) {
  FunctionKit kit;
  auto f = kit.parse("sum(@{P[0-9]+}@)");
  f->processRegularExpressions({"P1", "P2", "Q1"});
  EXPECT_EQ(f->toString(), "sum(P1, P2)");
  auto none = kit.parse("min(@{Z.*}@)");
  try {
    none->processRegularExpressions({"P1", "P2", "Q1"});
    FAIL() << "an empty match must raise";
  } catch (const InvalidParameterListException& e) {
    // The exception carries the empty argument list and the position of the pattern that matched
    // nothing.
    EXPECT_TRUE(e.parameter().empty());
    EXPECT_EQ(e.position(), 0u);
  }
}

TEST(CountRewrite, ExpandsToSumOfConditions) {
  FunctionKit kit;
  auto f = kit.parse("count(x = { A, B}: x = 1)");
  std::set<std::string> names;
  f->getVariables(names);
  EXPECT_EQ(names, (std::set<std::string>{"A", "B"}));

  // The count variable x is no place: binding must not try to bind it.
  f->setVariableIds({{"A", 0}, {"B", 1}}, {});
  const RFDAGS& count = rootOf(*f);
  ASSERT_EQ(count.type, Symbol::COUNT);
  // The written parts come first and the expansion last, so back() finds it however many parts the
  // query has.
  const RFDAGS& expansion = count.children.back();
  ASSERT_EQ(expansion.type, Symbol::COUNTEXPANSION);
  const RFDAGS& sum = expansion.children.at(0);
  ASSERT_EQ(sum.type, Symbol::SUM);
  ASSERT_EQ(sum.children.size(), 2u);
  EXPECT_EQ(sum.children[0].toString(), "(A=1)");
  EXPECT_EQ(sum.children[1].toString(), "(B=1)");
  EXPECT_EQ(sum.children[0].children[0].id, 0u);
  EXPECT_EQ(sum.children[1].children[0].id, 1u);
  // The condition as written stays unbound.
  EXPECT_EQ(count.children[1].children[0].id, RFDAGS::UNBOUND);
  EXPECT_EQ(f->toString(), "count(x = { A, B}: (x=1))");

  VectorBasedFunctionArgument a;
  a.set(1, 0);
  a.set(1, 1);
  // Every condition adds 1 or 0: A = 1 and B = 1 both hold, giving 2. With B at 3 only the first
  // is left.
  EXPECT_EQ(f->compute(&a, 0), 2);
  a.set(3, 1);
  EXPECT_EQ(f->compute(&a, 0), 1);
}

TEST(CountRewrite, PatternsAndEqualSuffixes) {
  FunctionKit kit;
  const std::vector<std::string> places = {"A1", "A2", "B1", "B2"};
  // Two matches for x and two for y make four pairs; EQS keeps the two whose names end alike.
  auto f = kit.parse("count(x = @{A.*}@, y = @{B.*}@ : EQS{x:1, y:1} : x = y)");
  f->processRegularExpressions(places);
  f->setVariableIds(idsOf(places), {});
  const RFDAGS& sum = rootOf(*f).children.back().children.at(0);
  ASSERT_EQ(sum.children.size(), 2u);
  EXPECT_EQ(sum.children[0].toString(), "(A1=B1)");
  EXPECT_EQ(sum.children[1].toString(), "(A2=B2)");
}

TEST(CountRewrite, EarlierCombinationsDoNotRejectLaterOnes) {
  // y's last accepted value B1 must not be held against x = A2: (A2, B2) counts.
  FunctionKit kit;
  const std::vector<std::string> places = {"A1", "A2", "B1", "B2"};
  // Listing B2 before B1 makes B1 the last value accepted for A1, so it is the leftover when A2
  // meets B2.
  auto f = kit.parse("count(x = {A1, A2}, y = {B2, B1} : EQS{x:1, y:1} : x = y)");
  f->setVariableIds(idsOf(places), {});
  const RFDAGS& sum = rootOf(*f).children.back().children.at(0);
  ASSERT_EQ(sum.children.size(), 2u);
  EXPECT_EQ(sum.children[0].toString(), "(A1=B1)");
  EXPECT_EQ(sum.children[1].toString(), "(A2=B2)");
}

TEST(CountRewrite, SecondBindingDoesNotExpandAgain) {
  FunctionKit kit;
  auto f = kit.parse("count(x = { A, B}: x = 1) + cell_{i}_{j}");
  const auto names = gridNames();
  auto ids = idsOf(names);
  ids["A"] = 20;
  ids["B"] = 21;
  ids["i"] = 30;
  ids["j"] = 31;
  // A grid rewrite prints one line starting with "transform", so the captured output tells how
  // often it ran. Finding the word at 0 and nowhere after means one rewrite over both bindings.
  testing::internal::CaptureStdout();
  f->setVariableIds(ids, {false, true});
  const std::string once = f->toString();
  const size_t size = f->size();
  // Only A gets a new id. Text and size must stay the same, since a second expansion would add
  // nodes.
  ids["A"] = 22;
  f->setVariableIds(ids, {false, true});
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("transform"), 0u);
  EXPECT_EQ(out.find("transform", 1), std::string::npos) << out;
  EXPECT_EQ(f->toString(), once);
  EXPECT_EQ(f->size(), size);
  // The expansion takes the new ids.
  const RFDAGS& count = rootOf(*f).children[0];
  // The path leads from the count to its expansion, the sum, the first condition (A=1) and at last
  // A.
  EXPECT_EQ(count.children.back().children[0].children[0].children[0].id, 22u);
}

TEST(CountRewrite, GridCountBecomesCountXY) {
  // Entities 0..2 with x places X_0..X_2 and y places Y_0..Y_2; the query
  // asks how many stand where entity 1 stands.
  FunctionKit kit;
  const std::vector<std::string> places = {"X_0", "X_1", "X_2", "Y_0", "Y_1", "Y_2"};
  const auto ids = idsOf(places);
  const std::string text = "count(a = @{X_.*}@, b = @{Y_.*}@ : EQS{a:1, b:1} : a = X_1 & b = Y_1)";
  // Same query twice: here with the grid form asked for, further down as a plain sum, so that the
  // two can be checked against each other.
  auto f = kit.parse(text);
  f->processRegularExpressions(places);
  f->setVariableIds(ids, {true, false});
  const RFDAGS& holder = rootOf(*f).children.back();
  ASSERT_EQ(holder.children.at(0).type, Symbol::COUNTXY);
  std::vector<unsigned> got;
  for (const auto& c : holder.children[0].children) got.push_back(c.id);
  // The cell compared with comes first, X_1 and Y_1 with ids 1 and 4. The other x places 0 and 2
  // follow, then the other y places 3 and 5.
  EXPECT_EQ(got, (std::vector<unsigned>{1, 4, 0, 2, 3, 5}));

  auto asSum = kit.parse(text);
  asSum->processRegularExpressions(places);
  asSum->setVariableIds(ids, {});
  EXPECT_EQ(rootOf(*asSum).children.back().children.at(0).type, Symbol::SUM);

  // Both forms count the entities on entity 1's cell.
  VectorBasedFunctionArgument a;
  // The x values are 2, 2, 5 and the y values 7, 7, 7. Entity 1 stands on (2, 7) with entity 0,
  // while entity 2 is on (5, 7), so the count is 2 with entity 1 included.
  const unsigned values[] = {2, 2, 5, 7, 7, 7};
  for (unsigned i = 0; i < 6; ++i) a.set(values[i], i);
  EXPECT_EQ(f->compute(&a, 0), 2);
  EXPECT_EQ(asSum->compute(&a, 0), 2);

  // Not the grid shape: a single variable stays a sum even when asked.
  auto single = kit.parse("count(a = @{X_.*}@ : a = X_1)");
  single->processRegularExpressions(places);
  single->setVariableIds(ids, {true, false});
  EXPECT_EQ(rootOf(*single).children.back().children.at(0).type, Symbol::SUM);
}

TEST(LookupRewrite, GridLookupBecomesMove2DGrid) {
  FunctionKit kit;
  auto ids = idsOf(gridNames());
  ids["x"] = 9;
  ids["y"] = 10;
  auto f = kit.parse("cell_{x}_{y}");
  // Capturing must start before the binding, which is when the rewrite prints its line.
  testing::internal::CaptureStdout();
  f->setVariableIds(ids, {false, true});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "transform cell_{x}_{y} to Move2DGrid(p_9,p_10,cell_0_0,cell_2_2,1)\n");
  const RFDAGS& lookup = rootOf(*f);
  ASSERT_EQ(lookup.children.back().type, Symbol::GRIDLOOKUP);
  const RFDAGS& move = lookup.children.back().children.at(0);
  // Only the first cell is bound to its id. The last one is kept by name, so its id must not be
  // used to find the end of the grid.
  EXPECT_EQ(move.children[2].id, 0u);
  EXPECT_EQ(move.children[3].id, RFDAGS::UNBOUND);

  struct Case {
    std::string text;
    std::string why;
  };
  // Shapes the rewrite has to pass over without a word: no output and no GRIDLOOKUP child.
  const std::vector<Case> unchanged = {
      {"cell_{x+1}_{y}", "an index that is no plain name"},
      {"cell_{x}_{y}_{x}", "a third index"},
      {"cell_1_{x}", "a single index: no grid move can read it"},
  };
  for (const auto& c : unchanged) {
    SCOPED_TRACE(c.why);
    auto g = kit.parse(c.text);
    testing::internal::CaptureStdout();
    g->setVariableIds(ids, {false, true});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NE(rootOf(*g).children.back().type, Symbol::GRIDLOOKUP);
  }

  // Ids that break the run in name order leave the lookup alone.
  auto gap = ids;
  // cell_1_1 had id 4, between cell_1_0 at 3 and cell_1_2 at 5; moved to 40, it can no longer be
  // reached by counting up from the first cell.
  gap["cell_1_1"] = 40;
  auto g = kit.parse("cell_{x}_{y}");
  testing::internal::CaptureStdout();
  g->setVariableIds(gap, {false, true});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_NE(rootOf(*g).children.back().type, Symbol::GRIDLOOKUP);
}

TEST(LookupRewrite, GridPatternReadsCellCoordinates) {
  struct Case {
    std::string name;
    bool accepted;
    uint64_t x, y;
  };
  // The coordinates are two numbers in neighbouring places, each led by underscores: in a_1_b_2_3
  // the 1 is passed over and 2, 3 are taken. A name with one such number is refused, and so is a
  // number too large for 64 bits, instead of wrapping round.
  const std::vector<Case> cases = {
      {"cell_12_3", true, 12, 3}, {"a_1_b_2_3", true, 2, 3}, {"p__4__5x", true, 4, 5},
      {"cell_12", false, 0, 0},   {"cell12_3", false, 0, 0}, {"cell_99999999999999999999_1", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GridPattern p;
    EXPECT_EQ(p(c.name), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(p.x, c.x);
      EXPECT_EQ(p.y, c.y);
    }
  }
}

}  // namespace
