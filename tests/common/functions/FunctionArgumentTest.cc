/*
 * Checks the argument objects that functions read their variable values from: a vector indexed by
 * variable id, and an extended form that adds names, a time and a predecessor. Both add and set
 * take the value first and the id second, and storing past the end grows the vector with zeros in
 * between. Reads past the end throw instead of growing it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "common/exc/Exc.h"
#include "common/functions/FunctionArgument.h"

using namespace vesk::functions;

namespace {

std::string text(const FunctionArgument& a) {
  std::ostringstream out;
  a.print(out);
  return out.str();
}

TEST(FunctionArgumentTest, AddSetAndGrowth) {
  VectorBasedFunctionArgument a;
  a.add(5, 3);
  EXPECT_EQ(text(a), "0,0,0,5");
  EXPECT_EQ(a.getMaxVarId(), 3u);
  a.add(7, 1);
  EXPECT_EQ(text(a), "0,7,0,5");
  EXPECT_EQ(a.getMaxVarId(), 3u);
  a.add(9, 2);
  a.add(9, 2);
  EXPECT_EQ(a.get(2), 9u);  // stores, does not add
  a.set(2, 10);
  EXPECT_EQ(a.getValues().size(), 11u);
  EXPECT_EQ(a.get(10), 2u);
  EXPECT_EQ(a.get(7), 0u);
  // The set at id 10 grew the storage to eleven values, yet the maximum id stays at the 3 that add
  // reached.
  EXPECT_EQ(a.getMaxVarId(), 3u);
  EXPECT_TRUE(a.hasVariableValue(12345));
}

TEST(FunctionArgumentTest, ReadingPastTheEndRaises) {
  VectorBasedFunctionArgument a;
  for (unsigned i = 0; i < 4; ++i) a.set(i, i);
  try {
    a.get(4);
    FAIL();
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "VectorBasedFunctionArgument::get(4) >= 4\n");
  }
  VectorBasedFunctionArgument empty;
  EXPECT_THROW(empty.get(0), vesk::exc::Exc);
  // The largest 32-bit id: a bounds check that computed id + 1 would wrap to 0 and let it through.
  EXPECT_THROW(empty.get(4294967295u), vesk::exc::Exc);
}

TEST(FunctionArgumentTest, PrintAndTranslate) {
  VectorBasedFunctionArgument a;
  EXPECT_EQ(text(a), "");
  a.set(3, 0);
  a.set(0, 1);
  a.set(1, 2);
  std::ostringstream out;
  EXPECT_EQ(&(out << a), &out);
  EXPECT_EQ(out.str(), "3,0,1");
  // Without names there is nothing to look up, so the answer is the same value an unknown name
  // gets below.
  EXPECT_EQ(a.translate("p"), 4294967295u);
  ExtendedFunctionArgument named({{"p", 2}, {"q", 5}});
  EXPECT_EQ(named.translate("q"), 5u);
  EXPECT_EQ(named.translate("r"), 4294967295u);
}

TEST(FunctionArgumentTest, ExtendedKeepsTimeAndPredecessor) {
  ExtendedFunctionArgument before;
  ExtendedFunctionArgument a;
  a.set(1, 0);
  a.setTime(2.5);
  a.setPredecessor(&before);
  std::unique_ptr<FunctionArgument> clone(a.clone());
  auto* c = dynamic_cast<ExtendedFunctionArgument*>(clone.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->getTime(), 2.5);
  EXPECT_EQ(c->getPredecessor(), &before);
  EXPECT_EQ(c->get(0), 1u);
  // Clearing drops the values but keeps time and predecessor, and the original still has its own
  // values.
  c->clear();
  EXPECT_THROW(c->get(0), vesk::exc::Exc);
  EXPECT_EQ(c->getTime(), 2.5);
  EXPECT_EQ(c->getPredecessor(), &before);
  EXPECT_EQ(a.get(0), 1u);
  std::unique_ptr<FunctionArgument> plain(VectorBasedFunctionArgument().clone());
  EXPECT_EQ(dynamic_cast<ExtendedFunctionArgument*>(plain.get()), nullptr);
}

}  // namespace
