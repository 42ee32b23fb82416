/*
 * Checks the net's data types directly, without a parser or builder in between. The tests cover
 * the empty starting state, the arc count, the hand-over of condition and update lists to a
 * transition, and the independence of a copied constant. They share no objects and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include "common/andl/Net.h"

using namespace vesk::andl;

namespace {

TEST(Net, NewNetIsEmpty) {
  const Net net;
  EXPECT_TRUE(net.name_.empty());
  EXPECT_TRUE(net.functions_.empty() && net.constants_.empty() && net.colorsets_.empty() && net.variables_.empty() &&
              net.colorfunctions_.empty() && net.places_.empty() && net.observers_.empty() &&
              net.transitions_.empty() && net.coarse_.empty() && net.valuesets_.empty());
  EXPECT_EQ(net.nrArcs(), 0u);
}

TEST(Net, ArcsCountPresentConditionsAndUpdates) {
  Net net;
  auto t = std::make_shared<Transition>(TrType::none, "t");
  t->addCondition("p", "1", CondType::atLeast);
  t->addCondition("q", "", CondType::bare);
  t->addUpdate("p", "1", UpdateType::decrease);
  t->addUpdate("p", "2", UpdateType::increase);
  t->addUpdate("r", "0", UpdateType::set);
  net.transitions_.push_back(t);
  // Null lists must be tolerated by the count and add nothing: t brings two conditions and three
  // updates, u brings zero, which makes 5.
  net.transitions_.push_back(std::make_shared<Transition>(TrType::none, "u", "", nullptr, nullptr, ""));
  EXPECT_EQ(net.nrArcs(), 5u);
  const auto& updates = *t->updates_;
  std::string ops;
  for (const auto& u : updates) ops += u->op_;
  // The operator text follows from the update type, here decrease, increase and set in the order
  // they were added.
  EXPECT_EQ(ops, "-+=");
  EXPECT_EQ(t->conditions_->back()->type_, CondType::bare);
}

TEST(Net, TransitionsTakeTheirListsOver) {
  // The raw list is not deleted here, because the transition's smart pointer takes it over. The
  // pointer comparison below shows that it holds this very list and not a copy.
  auto* conditions = new ConditionList{std::make_shared<Condition>(Condition{CondType::equal, "p", "2"})};
  const Transition t(TrType::immediate, "t", "g", conditions, nullptr, "f");
  EXPECT_EQ(t.conditions_.get(), conditions);
  EXPECT_FALSE(t.updates_);
  EXPECT_FALSE(t.reversible_);
  EXPECT_EQ(t.prefix_, 0u);
  // The short constructor creates empty lists, whereas an explicit nullptr stays null as for
  // updates_ above. Code that gets a transition from elsewhere has to expect both.
  const Transition plain(TrType::none, "u");
  ASSERT_TRUE(plain.conditions_ && plain.updates_);
  EXPECT_TRUE(plain.conditions_->empty() && plain.updates_->empty());
  EXPECT_TRUE(plain.guard_.empty() && plain.function_.empty());
}

TEST(Net, ConstantCopyIsSeparate) {
  Constant c;
  c.type_ = ConstType::real;
  c.name_ = "N";
  c.group_ = "g";
  c.values_ = {"1", "", "3"};
  auto copy = c.copy();
  EXPECT_EQ(copy->values_, c.values_);
  EXPECT_EQ(copy->type_, ConstType::real);
  EXPECT_EQ(copy->group_, "g");
  // Writing to the copy after the equality checks shows that it owns its values: the original
  // keeps "" at index 1.
  copy->values_[1] = "2";
  copy->name_ = "M";
  EXPECT_EQ(c.values_[1], "");
  EXPECT_EQ(c.name_, "N");
}

}  // namespace
