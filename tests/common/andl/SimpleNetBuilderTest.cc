/*
 * Calls simple_net_builder by hand and inspects the net from get(), the messages of refused
 * elements and the values it picks for constants. The builder keeps state between calls: names
 * already used, members already claimed by a coarse node, value sets and the environment. The
 * steps inside a test therefore build on one another and cannot be reordered freely.
 */
#include <gtest/gtest.h>

#include <functional>

#include "common/andl/simple_net_builder.h"
#include "common/exc/Exc.h"

using namespace vesk::andl;

namespace {

std::shared_ptr<Place> place(const std::string& name) { return std::make_shared<Place>(PlType::none, name, "1", ""); }

std::shared_ptr<Coarse> coarse(int type, const std::string& name, std::vector<std::string> members) {
  return std::make_shared<Coarse>(Coarse{type, name, std::move(members)});
}

// Returns the message of a ParseExc, or "" when f runs through, so comparing with "" asserts
// success. Other exception types are not caught and fail the test.
std::string failureOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const vesk::exc::ParseExc& e) {
    return e.getMsg();
  }
  return "";
}

TEST(SimpleNetBuilder, KeepsTheElementsItReceives) {
  simple_net_builder b;
  // Fetched before anything is added. The same net object is filled by the later calls, as the
  // pointer comparison below confirms.
  const auto net = b.get();
  auto t = std::make_shared<Transition>(TrType::none, "x");
  b.addPlace(place("x"));  // a place and a transition may share a name
  b.addTransition(t);
  t->addUpdate("x", "1", UpdateType::increase);  // changed after handing it over
  b.setName("n");
  b.setType(NetType::colspn);
  EXPECT_EQ(b.get(), net);
  EXPECT_EQ(net->transitions_.front(), t);
  EXPECT_EQ(net->nrArcs(), 1u);
  EXPECT_EQ(net->name_, "n");
  EXPECT_EQ(net->type_, NetType::colspn);
}

TEST(SimpleNetBuilder, DuplicateNamesAndDoubleAssignments) {
  simple_net_builder b;
  b.addPlace(place("p"));
  b.addPlace(place("q"));
  EXPECT_EQ(failureOf([&] { b.addPlace(place("p")); }), "non unique identifier: p");
  // The refused second p leaves no element behind, so p and q remain.
  EXPECT_EQ(b.get()->places_.size(), 2u);

  b.addTransition(std::make_shared<Transition>(TrType::none, "t"));
  EXPECT_EQ(failureOf([&] { b.addTransition(std::make_shared<Transition>(TrType::none, "t")); }),
            "non unique identifier: t");

  b.addPlace(place("p1"));
  b.addPlace(place("p2"));
  b.addCoarse(coarse(0, "C1", {"p1", "p2"}));
  EXPECT_EQ(failureOf([&] { b.addCoarse(coarse(0, "C2", {"p2"})); }),
            "coarse 'C2': place 'p2' is already assigned to coarse 'C1'");
  // Coarse names must be unique across both kinds: C1 exists with kind 0 and is refused with kind
  // 1.
  EXPECT_EQ(failureOf([&] { b.addCoarse(coarse(1, "C1", {})); }), "non unique identifier: C1");
  // A transition listed by a coarse place counts as a nested coarse node.
  b.addCoarse(coarse(0, "C3", {"t", "q"}));
  EXPECT_EQ(failureOf([&] { b.addCoarse(coarse(1, "C4", {"t"})); }),
            "coarse 'C4': transition 't' is already assigned to coarse 'C3'");
  // C9 is not defined anywhere, yet C5 may list it. The claim is still recorded, which is why C6
  // is refused for the same member.
  EXPECT_EQ(failureOf([&] { b.addCoarse(coarse(1, "C5", {"C9", "C3"})); }), "");
  EXPECT_EQ(failureOf([&] { b.addCoarse(coarse(0, "C6", {"C9"})); }),
            "coarse 'C6': coarse 'C9' is already assigned to coarse 'C5'");
  std::vector<std::string> names;
  for (const auto& c : b.get()->coarse_) names.push_back(c->name_);
  // The refused C2, C4 and C6 are not in the net, and C1 appears once.
  EXPECT_EQ(names, (std::vector<std::string>{"C1", "C3", "C5"}));
}

TEST(SimpleNetBuilder, ValueSetsAndGroups) {
  simple_net_builder b;
  EXPECT_EQ(b.lastRegisteredGroup(), "all");
  b.registerValueSet("a");
  b.registerValueSet("b");
  b.registerValueSet("a");
  EXPECT_EQ(b.getValueSetPosition("a"), 0u);
  EXPECT_EQ(b.getValueSetPosition("b"), 1u);
  // An unknown name gives 0, the same as the first value set, so the position cannot tell whether
  // a name was registered. The repeated "a" is kept in the list, but its lookup gives the first
  // position.
  EXPECT_EQ(b.getValueSetPosition("never"), 0u);
  EXPECT_EQ(b.get()->valuesets_, (std::vector<std::string>{"a", "b", "a"}));
  b.registerGroup("g");
  EXPECT_EQ(b.lastRegisteredGroup(), "g");
}

TEST(SimpleNetBuilder, ConstantValueFollowsTheGroupsValueSet) {
  simple_net_builder b;
  b.registerValueSet("first");
  b.registerValueSet("second");
  auto c = std::make_shared<Constant>(Constant{ConstType::integer, "N", "g", {"5", "7"}});
  EXPECT_EQ(b.constantValue(c), "5");
  b.registerEnvironmentValue("g", "second");
  // The group g is mapped to "second", which has position 1, so the value at index 1 is taken.
  EXPECT_EQ(b.constantValue(c), "7");
  c->values_[1] = "";
  // An empty value at the chosen index falls back to the first value.
  EXPECT_EQ(b.constantValue(c), "5");
  c->values_ = {"5", "7"};
  b.registerEnvironmentValue("g", "unknown");  // never registered: position 0
  EXPECT_EQ(b.constantValue(c), "5");
  vesk::misc::environment env;
  env["all"] = "second";
  b.setEnvironment(env);  // replaces the entry for g
  // The new environment has no entry for g, and g does not inherit the one for "all": index 0
  // gives "5", where "second" would have given "7".
  EXPECT_EQ(b.constantValue(c), "5");
  c->group_ = "";  // means "all"
  EXPECT_EQ(b.groupIndex(""), 1u);
  EXPECT_EQ(b.constantValue(c), "7");
  c->values_ = {"5"};  // index beyond the values
  EXPECT_EQ(b.constantValue(c), "5");
  c->values_.clear();
  // With no values there is nothing to fall back to, and the result is empty instead of an error.
  EXPECT_EQ(b.constantValue(c), "");
}

}  // namespace
