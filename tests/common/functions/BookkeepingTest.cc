/*
 * Checks counters that record how many entities stand on each cell of a grid, so that a count by x
 * and y is a lookup. An argument vector holds the coordinates and passes changes made with set on
 * to its bookkeeper, whose cells value and valueByVar then read. An evaluator walks the pair
 * counts of a function to decide whether one grid fits them all, and builds the bookkeeper if so.
 * The last test compares the lookup with the direct count. Building a grid prints a line, so the
 * tests capture standard output.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "FunctionTestSupport.h"
#include "common/functions/eval/BookkeepingVectorBasedFunctionArgument.h"
#include "common/functions/eval/COUNTXYBookKeepingEvaluator.h"
#include "common/functions/eval/GridBasedBookkeeper.h"
#include "common/functions/eval/SimulatorFunctionEvaluator.h"
#include "common/functions/repr/Visitor.h"

using namespace vesk::functions;

namespace {

// Entities 0..2: x places 10..12, y places 20..22, on a 3 by 4 grid.
std::unique_ptr<BookkeepingVectorBasedFunctionArgument> threeEntities() {
  // Both 2s are distances from the first to the last place, so x covers 10 to 12 and y covers 20
  // to 22. The 3 and the 4 are the numbers of values that x and y can take.
  auto a = std::make_unique<BookkeepingVectorBasedFunctionArgument>(new GridBasedBookkeeper(10, 20, 2, 2, 3, 4));
  // Entities 0 and 1 share the cell (1, 0), and entity 2 stands alone on (2, 3).
  const unsigned xs[] = {1, 1, 2}, ys[] = {0, 0, 3};
  for (unsigned i = 0; i < 3; ++i) {
    a->add(xs[i], 10 + i);
    a->add(ys[i], 20 + i);
  }
  a->add(7, 30);  // no coordinate
  // Comes after the last add, since an entity has a cell only once both its coordinates are
  // present.
  a->init();
  return a;
}

TEST(GridBookkeeping, CountersFollowValueChanges) {
  testing::internal::CaptureStdout();
  GridBasedBookkeeper b(10, 20, 2, 2, 3, 4);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "creating 3x4 grid offset 10\n");
  for (unsigned id : {10u, 12u, 20u, 22u}) EXPECT_TRUE(b.affectsId(id)) << id;
  for (unsigned id : {9u, 13u, 19u, 23u}) EXPECT_FALSE(b.affectsId(id)) << id;
  // Places 11 and 21 are the coordinates of the same entity. A change to either moves it, so each
  // depends on both.
  EXPECT_EQ(b.dependencies(11), (std::vector<unsigned>{11, 21}));
  EXPECT_EQ(b.dependencies(21), (std::vector<unsigned>{11, 21}));

  testing::internal::CaptureStdout();
  auto a = threeEntities();
  EXPECT_EQ(a->value(1, 0), 2u);
  EXPECT_EQ(a->value(2, 3), 1u);
  EXPECT_EQ(a->value({0, 0}), 0u);

  // Moves entity 1 from (1, 0) to (2, 0): one cell loses a count and the other gains it.
  a->set(2, 11);
  EXPECT_EQ(a->value(1, 0), 1u);
  EXPECT_EQ(a->value(2, 0), 1u);
  // Takes places, not coordinates: 12 and 22 hold 2 and 3, so this reads the cell (2, 3).
  EXPECT_EQ(a->valueByVar(12, 22), 1u);
  // Place 30 is no coordinate, so its value changes while the counters stay as they were.
  a->set(9, 30);
  EXPECT_EQ(a->get(30), 9u);
  EXPECT_EQ(a->value(1, 0), 1u);

  // A clone counts on its own.
  std::unique_ptr<FunctionArgument> clone(a->clone());
  // Puts entity 1 back on (1, 0) in the clone, whose cell rises to 2 while the original stays at
  // 1.
  clone->set(1, 11);
  EXPECT_EQ(a->value(1, 0), 1u);
  EXPECT_EQ(dynamic_cast<BookkeepingVectorBasedFunctionArgument&>(*clone).value(1, 0), 2u);
  testing::internal::GetCapturedStdout();
}

TEST(GridBookkeeping, CellsOutsideTheGridRaise) {
  testing::internal::CaptureStdout();
  auto a = threeEntities();
  EXPECT_THROW(a->set(3, 10), vesk::exc::Exc);  // x below the width 3 only
  EXPECT_EQ(a->get(10), 1u);                    // the entity stays where it stood
  EXPECT_EQ(a->value(1, 0), 2u);
  // With a height of 4, the largest y is 3. The next two checks pass three coordinates and places
  // outside both ranges.
  EXPECT_THROW(a->value(0, 4), vesk::exc::Exc);
  EXPECT_THROW(a->value({1, 0, 0}), vesk::exc::Exc);
  EXPECT_THROW(a->valueByVar(15, 25), vesk::exc::Exc);
  testing::internal::GetCapturedStdout();
}

TEST(GridBookkeeping, PrintsOneLinePerX) {
  testing::internal::CaptureStdout();
  Grid g(2, 3);
  // The first index selects the printed line and the second the position within it, so this 1 ends
  // the first line.
  g.at(0, 2) = 1;
  g.at(1, 0) = 2;
  std::ostringstream out;
  out << g;
  EXPECT_EQ(out.str(), "001\n200\n");
  testing::internal::GetCapturedStdout();
}

// The ids are, in order, the x and y place of the entity asked about, then the first and last x
// place and the first and last y place.
RFDAGS pairCount(std::vector<unsigned> ids) {
  RFDAGS n(Symbol::COUNTXY);
  for (unsigned id : ids) {
    RFDAGS c(Symbol::IDENT);
    c.id = id;
    n.children.push_back(c);
  }
  return n;
}

TEST(GridBookkeeping, EvaluatorDecidesWhetherTheModelFits) {
  // Number of values per place: 3 for x and 4 for y, which yields the 3 by 4 grid expected below.
  std::map<unsigned, unsigned> extents;
  for (unsigned id = 10; id <= 12; ++id) extents[id] = 3;
  for (unsigned id = 20; id <= 22; ++id) extents[id] = 4;
  struct Case {
    std::string what;
    std::vector<RFDAGS> counts;
    bool applicable;
  };
  RFDAGS numberFirst = pairCount({11, 21, 10, 12, 20, 22});
  // With a number in front, the count no longer names an entity by its place, so the grid cannot
  // answer it.
  numberFirst.children[0] = RFDAGS(Symbol::VALUE);
  const std::vector<Case> cases = {
      {"one grid", {pairCount({11, 21, 10, 12, 20, 22}), pairCount({12, 22, 10, 12, 20, 22})}, true},
      {"a number as first child", {numberFirst}, false},
      {"distances 10 and 11", {pairCount({10, 20, 10, 12, 20, 22}), pairCount({10, 21, 10, 12, 20, 22})}, false},
      {"y place of another entity", {pairCount({11, 22, 10, 12, 20, 22})}, false},
      {"other ranges", {pairCount({11, 21, 10, 12, 20, 22}), pairCount({11, 21, 11, 12, 21, 22})}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The evaluator gathers its verdict over the whole walk, so each case needs a new one. For
    // example, the pairs 10, 20 and 10, 21 lie 10 and 11 apart, and no single grid fits both.
    COUNTXYBookKeepingEvaluator e(extents);
    visitor<COUNTXYBookKeepingEvaluator> walk(e);
    RFDAGS root(Symbol::ADD);
    root.children = c.counts;
    walk(root);
    EXPECT_EQ(e.isApplicable(), c.applicable);
    if (c.applicable) {
      testing::internal::CaptureStdout();
      std::unique_ptr<GridBasedBookkeeper> b(e.createBookkeeper());
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "creating 3x4 grid offset 10\n");
    } else {
      EXPECT_THROW(e.createBookkeeper(), vesk::exc::Exc);
    }
  }
}

TEST(GridBookkeeping, SimulationReadsTheCounters) {
  testing::internal::CaptureStdout();
  auto a = threeEntities();
  // Asks how many entities share the cell of entity 0. That is (1, 0), with entities 0 and 1 on
  // it, hence 2.
  const SimulatorFunction f(pairCount({10, 20, 10, 12, 20, 22}));
  const SimulatorFunctionEvaluator<double> sim(&f, {});
  EXPECT_EQ(sim(a.get()), 2);
  EXPECT_EQ(f.compute(a.get(), 0), 2);  // the direct pair count agrees
  // Entity 1 leaves for (1, 3), so entity 0 is alone. The evaluator built before the change must
  // see the new counter.
  a->set(3, 21);
  EXPECT_EQ(sim(a.get()), 1);
  EXPECT_EQ(f.compute(a.get(), 0), 1);
  testing::internal::GetCapturedStdout();
}

}  // namespace
