// The arcs of a coloured transition prepared once, before any binding: parts
// with their signs and guards, colours checked against the place's colour
// set.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ColouredNets.h"
#include "common/exc/Exc.h"

namespace {

using kelvor::test::ColouredNet;
using vesk::andl::Condition;
using vesk::andl::CondType;
using vesk::andl::Update;
using vesk::andl::UpdateType;

// B3 keeps the values 0 to 2 of B, and P holds pairs over C. The net has no transitions, so the
// tests hand their arcs to the unfolder themselves. q is a variable only; no place has that name.
const char* const net =
    "colorsets: C = {1..3}; B = {0..4}; B3 = B[x < 3]; P = PROD(C, C);\n"
    "variables: C : a; C : b; B : x; P : q;\n"
    "places: C p = 0`all; B3 r = 1`0; P s = 0`all;";

// Collects what unfoldArcs writes: one record per arc, and the colour sets and variables met on
// the way.
struct Prepared {
  std::vector<vesk::unfolding::conditionInfo> conditions;
  std::set<std::string> colorsets;
  std::set<std::string> variables;
};

// Builds one condition per pair of place and inscription, in the order given. The list stays in
// its owning pointer because unfoldArcs is instantiated with that pointer type.
std::unique_ptr<vesk::andl::ConditionList> conditions(const std::vector<std::pair<std::string, std::string>>& arcs) {
  auto list = std::make_unique<vesk::andl::ConditionList>();
  for (const auto& [place, value] : arcs) {
    auto c = std::make_shared<Condition>();
    c->type_ = CondType::atLeast;
    c->place_ = place;
    c->value_ = value;
    list->push_back(c);
  }
  return list;
}

// "minus|guard|multiplicity|colour" per part.
std::vector<std::string> described(const vesk::unfolding::conditionInfo& info) {
  std::vector<std::string> parts;
  for (const auto& p : info.parts) {
    // An absent guard or multiplicity has a root of kind NONE and is shown as "-". This keeps an
    // inscription without a count apart from one that writes 1 explicitly.
    const auto text = [](const vesk::misc::colexpr_expression& e) {
      return e.root().kind == vesk::colexpr::Symbol::NONE ? std::string("-") : e.root().toString();
    };
    parts.push_back(std::string(p.minus ? "minus" : "plus") + "|" + text(p.guard) + "|" + text(p.multiplicity) + "|" +
                    text(p.color));
  }
  return parts;
}

TEST(ArcUnfolding, ArcsAreSplitIntoPartsOnce) {
  // In "2`a ++ b" the second part has no count, so it reads "plus|-|-|b". Each `all` becomes a
  // generated variable of the component's colour set, and the pair variable q is split into _P_q0
  // and _P_q1, which also replace it among the variables.
  const struct {
    const char* place;
    const char* inscription;
    std::vector<std::string> parts;
    std::set<std::string> variables;
  } cases[] = {
      {"p", "2`a ++ b", {"plus|-|2|a", "plus|-|-|b"}, {"a", "b"}},
      {"p", "a -- b", {"plus|-|-|a", "minus|-|-|b"}, {"a", "b"}},
      {"p", "[a == 1] 3`a", {"plus|(a==1)|3|a"}, {"a"}},
      {"p", "all", {"plus|-|-|all_C__ALL_VAR_0"}, {"_C__ALL_VAR_0"}},
      {"s",
       "1`(a, all) ++ q",
       {"plus|-|1|(a,all_C__ALL_VAR_0)", "plus|-|-|(_P_q0,_P_q1)"},
       {"_C__ALL_VAR_0", "_P_q0", "_P_q1", "a"}},
      // The place's constraint joins no guard: a colour's membership is
      // its own, whatever variable the constraint is written with.
      {"r", "x ++ [x == 1] 2`x", {"plus|-|-|x", "plus|(x==1)|2|x"}, {"x"}},
  };
  for (const auto& c : cases) {
    // A fresh net and unfolder for each case keep one case's preparation out of the next.
    ColouredNet n(net);
    (*n.unfold)(false, false);
    Prepared prepared;
    auto arcs = conditions({{c.place, c.inscription}});
    n.unfold->unfoldArcs<decltype(arcs), Condition>(arcs, prepared.conditions, prepared.colorsets, prepared.variables);
    ASSERT_EQ(prepared.conditions.size(), 1U) << c.inscription;
    EXPECT_EQ(prepared.conditions[0].placeName, c.place);
    EXPECT_EQ(prepared.conditions[0].type, CondType::atLeast);
    EXPECT_EQ(described(prepared.conditions[0]), c.parts) << c.inscription;
    EXPECT_EQ(prepared.variables, c.variables) << c.inscription;
    // The set recorded is the place's own: for r it is B3, not the B it is cut from.
    EXPECT_EQ(prepared.colorsets, std::set<std::string>{n.unfold->placeColorsets.at(c.place)}) << c.inscription;
  }
}

TEST(ArcUnfolding, RecordsFollowTheListAndSkipItsGaps) {
  ColouredNet n(net);
  (*n.unfold)(false, false);
  auto updates = std::make_unique<vesk::andl::UpdateList>();
  updates->push_back(std::make_shared<Update>(UpdateType::increase, "p", "a"));
  // A gap in the list gives no record, so the third entry becomes records[1].
  updates->push_back(nullptr);
  updates->push_back(std::make_shared<Update>(UpdateType::decrease, "r", "x"));
  std::vector<vesk::unfolding::updateInfo> records;
  std::set<std::string> colorsets;
  // Filled beforehand to show that the call adds to the set: b is still there beside a and x.
  std::set<std::string> variables{"b"};
  n.unfold->unfoldArcs<decltype(updates), Update>(updates, records, colorsets, variables);
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(records[0].placeName, "p");
  EXPECT_EQ(records[0].type, UpdateType::increase);
  EXPECT_EQ(records[1].placeName, "r");
  EXPECT_EQ(records[1].type, UpdateType::decrease);
  EXPECT_EQ(colorsets, (std::set<std::string>{"B3", "C"}));
  EXPECT_EQ(variables, (std::set<std::string>{"a", "b", "x"}));
}

TEST(ArcUnfolding, AColourOutsideThePlacesSetFails) {
  // a is a single C value, so it does not fit the pairs of s, just as a pair does not fit p. In
  // the last case the first part is valid, yet the second makes the whole arc fail.
  const struct {
    const char* place;
    const char* inscription;
  } cases[] = {
      // No coloured place of that name: it has no colour set.
      {"q", "x"},
      {"p", "(a, b)"},
      {"s", "a"},
      {"p", "1`a ++ 2`(a, a)"},
  };
  for (const auto& c : cases) {
    ColouredNet n(net);
    (*n.unfold)(false, false);
    Prepared prepared;
    // The valid arc comes first, so exactly one record must be left when the second one throws.
    auto arcs = conditions({{"p", "a"}, {c.place, c.inscription}});
    try {
      n.unfold->unfoldArcs<decltype(arcs), Condition>(arcs, prepared.conditions, prepared.colorsets,
                                                      prepared.variables);
      ADD_FAILURE() << c.inscription;
    } catch (const vesk::exc::Exc& e) {
      // The message quotes the whole inscription, not just the part that does not fit.
      EXPECT_EQ(e.getMsg(), std::string("miss matching type in arc expression: ") + c.place + " --> " + c.inscription);
    }
    // The arcs before it keep their records.
    EXPECT_EQ(prepared.conditions.size(), 1U) << c.inscription;
  }
  ColouredNet n(net);
  (*n.unfold)(false, false);
  Prepared prepared;
  auto arcs = conditions({{"q", "1"}});
  // The extra parentheses keep the commas of the template arguments from splitting the macro's
  // arguments.
  EXPECT_THROW((n.unfold->unfoldArcs<decltype(arcs), Condition>(arcs, prepared.conditions, prepared.colorsets,
                                                                prepared.variables)),
               vesk::exc::Exc);
  // at() throws for a missing key, so this also requires that q has an entry after the failed
  // call, although the net declares no such place.
  EXPECT_EQ(n.unfold->placeColorsets.at("q"), "");
}

}  // namespace
