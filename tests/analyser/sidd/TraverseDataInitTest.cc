#include "analyser/sidd/TraverseDataInit.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "BlockSizeOption.h"
#include "analyser/sidd/LowerLevelArgument.h"
#include "analyser/sidd/TraverseInit.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/functions/parser/FunctionParser.h"

namespace {

using kelvor::sidd::BuildALLFWDMV;
using kelvor::sidd::InitData;
using List = kelvor::sidd::CacheDataList_<unsigned long>;

// x at level 0 stays free, y at level 1 is fixed by building at level 1.
struct Kit {
  Kit() {
    kelvor::sidd::test::registerBlockSize();
    vesk::functions::SIMFunctionBuilder builder(vesk::functions::fReg());
    vesk::functions::BisonFunctionParser parser(builder);
    rate.reset(vesk::functions::parseFunctionString(parser, "x + 10 * y"));
    rate->setVariableIds({{"x", 0}, {"y", 1}}, {});
    lower.add(0, 0);
    lower.add(0, 1);
    data.cacheLevel = 1;
    data.rateFunction = rate.get();
    data.lowerArgument = &lower;
  }
  void add(uint32_t y, unsigned long row, unsigned long col) {
    lower.set(y, 1);
    data.add<BuildALLFWDMV>(row, col);
  }
  // An entry's rate on the path value x.
  static double rateAt(const List& l, unsigned i, uint32_t x) {
    vesk::functions::VectorBasedFunctionArgument a;
    a.set(x, 0);
    return l.getElementAt(i)->computeRate(&a, 1);
  }

  std::unique_ptr<vesk::functions::Function> rate;
  kelvor::sidd::LowerLevelArgument lower{1};
  InitData data;
};

// Entries group by their partial rate, the first equal group taking a
// pair; pairs are stored relative to the bases; the list follows the
// ordering rule, which is not a sort by first row.
TEST(CacheBuilding, GroupsBasesAndEntryOrder) {
  Kit k;
  k.data.startCache(100, 200);
  k.add(1, 105, 210);  // group y = 1: rows 5, 6, 7
  k.add(2, 102, 202);  // group y = 2: row 2
  k.add(1, 106, 211);
  k.add(1, 107, 212);
  EXPECT_EQ(k.data.cacheInfo->collectors->size(), 2u);
  std::unique_ptr<List> list(k.data.createCacheData<BuildALLFWDMV>());
  EXPECT_TRUE(k.data.cacheInfo->collectors->empty());
  ASSERT_EQ(list->size(), 2u);
  // (first row 2, 1 pair) displaces (first row 5, 3 pairs).
  EXPECT_EQ(list->getElementAt(0)->smallestCacheIndex(), 2u);
  EXPECT_EQ(list->getElementAt(0)->entries(), 1u);
  EXPECT_EQ(Kit::rateAt(*list, 0, 3), 23.0);
  EXPECT_EQ(list->getElementAt(1)->smallestCacheIndex(), 5u);
  EXPECT_EQ(list->getElementAt(1)->entries(), 3u);
  EXPECT_EQ(Kit::rateAt(*list, 1, 3), 13.0);
  std::ostringstream pairs;
  list->getElementAt(1)->getData()->printData(pairs);
  EXPECT_EQ(pairs.str(), "( 5 , 10) \n( 6 , 11) \n( 7 , 12) \n");

  // (first row 3, 1 pair) then (first row 0, 5 pairs): the second does
  // not displace the first.
  k.data.startCache(0, 0);
  k.add(4, 3, 0);
  for (unsigned long r = 0; r < 5; ++r) k.add(5, r, r);
  list.reset(k.data.createCacheData<BuildALLFWDMV>());
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ(list->getElementAt(0)->smallestCacheIndex(), 3u);
  EXPECT_EQ(list->getElementAt(1)->smallestCacheIndex(), 0u);
  EXPECT_EQ(list->getElementAt(1)->entries(), 5u);

  // A position without entries gets an empty list.
  k.data.startCache(7, 7);
  list.reset(k.data.createCacheData<BuildALLFWDMV>());
  EXPECT_EQ(list->size(), 0u);
  list.reset();
  kelvor::sidd::CacheEntry_<unsigned long>::clearLookUpTable();
}

// Every entry of one group holds the group's one partial function.
TEST(CacheBuilding, RunsOfAGroupShareItsFunction) {
  Kit k;
  k.data.startCache(0, 0);
  // A progression long enough to be a run of its own, then a stray pair.
  for (unsigned long r = 0; r < 150; ++r) k.add(1, r, r);
  k.add(1, 400, 3);
  std::unique_ptr<List> list(k.data.createCacheData<BuildALLFWDMV>());
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ(list->getElementAt(0)->getRate(), list->getElementAt(1)->getRate());
  EXPECT_EQ(list->getElementAt(0)->getRate()->getRefCount(), 2);
  EXPECT_EQ(list->entries(), 151u);
  // The run table holds no counts: it is emptied before any list dies.
  kelvor::sidd::CacheEntry_<unsigned long>::clearLookUpTable();
  list.reset();
}

}  // namespace
