// The declarations an unfolding run registers and the plain net's frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/andl/Net.h"
#include "common/colexpr/Expression.h"
#include "common/exc/Exc.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/functions/parser/FunctionParser.h"
#include "common/unfolding/NetUnfolder.h"

namespace {

using vesk::andl::Net;
using vesk::andl::NetType;

// Guard engine for runs that never reach a binding.
struct NoEngine {
  // Has the members that net_unfolder uses of its engine parameter, including the constructor's
  // four arguments. next() returns null at once, so a run sees no solution and the 0 from getValue
  // stands for nothing.
  NoEngine(std::vector<vesk::misc::expression<vesk::colexpr::colexpr_node>>&, vesk::colexpr::environment&,
           std::vector<std::string>&, bool) {}
  NoEngine* next() { return nullptr; }
  int getValue(const std::string&) const { return 0; }
  // Returns a reference, so the list has to be a member and not a temporary.
  const std::vector<std::string>& variableNames() const { return names; }
  std::vector<std::string> names;
};
using Unfolder = vesk::unfolding::net_unfolder<NoEngine>;

// values holds one expression per value set of the net, as in {"3", "4"} for the sets main and
// other.
std::shared_ptr<vesk::andl::Constant> constant(const std::string& name, std::vector<std::string> values,
                                               const std::string& group = "all") {
  auto c = std::make_shared<vesk::andl::Constant>();
  c->name_ = name;
  c->group_ = group;
  c->values_ = std::move(values);
  return c;
}

// kind is the plain number stored in the net: the cases below use 1 for integers, 2 for
// enumerations, 3 for strings and 0 for products.
std::shared_ptr<vesk::andl::Colorset> colorset(const std::string& name, const std::string& def, int kind,
                                               bool cyclic = true) {
  auto cs = std::make_shared<vesk::andl::Colorset>();
  cs->name_ = name;
  cs->definition_ = def;
  cs->type_ = kind;
  cs->cyclic_ = cyclic;
  return cs;
}

std::shared_ptr<Net> colouredNet(NetType kind = NetType::colpn) {
  auto net = std::make_shared<Net>();
  net->name_ = "n";
  net->type_ = kind;
  return net;
}

TEST(NetUnfolder, ANetOfDeclarationsOnlyGivesThePlainFrame) {
  auto net = colouredNet(NetType::colspn);
  net->valuesets_ = {"main", "other"};
  net->constants_.push_back(constant("N", {"3", "4"}));
  net->constants_.push_back(constant("M", {"N+1"}));
  vesk::functions::FunctionRegistry registry;
  Unfolder unfold(net, registry);
  // Null until a run has completed, so null also tells a caller that a run failed.
  EXPECT_EQ(unfold.result(), nullptr);
  unfold(false, false);
  auto plain = unfold.result();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->name_, "n");
  EXPECT_EQ(plain->type_, NetType::spn);
  EXPECT_EQ(plain->valuesets_, (std::vector<std::string>{"main", "other"}));
  // An ASSERT, because front() on an empty list in the next check would be undefined.
  ASSERT_EQ(plain->constants_.size(), 2U);
  // The plain net keeps the values for both value sets, although the registry computes with one of
  // them.
  EXPECT_EQ(plain->constants_.front()->values_, (std::vector<std::string>{"3", "4"}));
  EXPECT_TRUE(plain->places_.empty());
  // A later constant's value may use an earlier one.
  ASSERT_NE(registry.lookUpFunction("M"), nullptr);
  // M is N+1 with the first value of N, so 3 + 1 = 4. No arguments are needed since no variable is
  // left in the function. The lookup goes to the caller's registry, so constants registered by the
  // run are visible outside it.
  EXPECT_EQ(registry.lookUpFunction("M")->function()->compute(nullptr, 0), 4.0);
}

TEST(NetUnfolder, PlainKindIsEightBelowTheColouredOne) {
  // Relies on the coloured kinds being numbered 8 to 15 without gaps, in the same order as the
  // plain ones: 8 becomes 0 and 15 becomes 7.
  for (int kind = 8; kind <= 15; ++kind) {
    vesk::functions::FunctionRegistry registry;
    Unfolder unfold(colouredNet(static_cast<NetType>(kind)), registry);
    unfold(false, false);
    EXPECT_EQ(static_cast<int>(unfold.result()->type_), kind - 8);
  }
}

TEST(NetUnfolder, AConstantGivenBeforeTheRunWins) {
  auto net = colouredNet();
  net->constants_.push_back(constant("N", {"3", "7"}));
  vesk::functions::FunctionRegistry registry;
  vesk::functions::SIMFunctionBuilder builder(registry);
  vesk::functions::BisonFunctionParser parser(builder);
  // Registered before the run starts. The single 5 then replaces the whole list {"3", "7"}, so the
  // plain net has one value for N and not one per value set.
  registry.registerFunction("N", vesk::functions::parseFunctionString(parser, "5"));
  Unfolder unfold(net, registry);
  unfold(false, false);
  ASSERT_EQ(unfold.result()->constants_.size(), 1U);
  EXPECT_EQ(unfold.result()->constants_.front()->values_, (std::vector<std::string>{"5"}));
  EXPECT_EQ(unfold.env.registry.lookUpFunction("N")->function()->compute(nullptr, 0), 5.0);
}

TEST(NetUnfolder, EnumerationsNumberTheirElementsAndNameThem) {
  auto net = colouredNet();
  net->colorsets_.push_back(colorset("Col", "{red,green,blue}", 2, false));
  net->colorsets_.push_back(colorset("C", "{1..3}", 1));
  auto v = std::make_shared<vesk::andl::Variable>();
  v->name_ = "x";
  v->colorset_ = "C";
  net->variables_.push_back(v);
  vesk::functions::FunctionRegistry registry;
  Unfolder unfold(net, registry);
  unfold(false, false);
  const vesk::ds::IntSet& col = unfold.env.getIntColorset("Col");
  EXPECT_EQ(col.size(), 3U);
  // Indexing goes by colour value and yields the element's name; the values count from 0 in the
  // order of the definition.
  EXPECT_EQ(col[0], "red");
  EXPECT_EQ(col[2], "blue");
  EXPECT_FALSE(col.isCyclic());
  EXPECT_TRUE(unfold.env.getIntColorset("C").isCyclic());
  // The variable takes its bounds from its colour set C, whose largest colour is 3.
  EXPECT_EQ(unfold.env.getIntVarColorset("x").max(), 3);
  // Elements are named values of the run only.
  EXPECT_EQ(unfold.env.registry.lookUpFunction("green")->function()->compute(nullptr, 0), 1.0);
  // The run looks names up in a registry of its own, so an enumeration does not leave names behind
  // in the caller's. Constants differ: they do reach it.
  EXPECT_EQ(registry.lookUpFunction("green"), nullptr);
}

TEST(NetUnfolder, ElementNamesAlreadyTakenFail) {
  const struct {
    const char* name;
    std::vector<std::shared_ptr<vesk::andl::Colorset>> sets;
    bool constantRed;
    std::string message;
  } cases[] = {
      {"repeated in a later enumeration",
       {colorset("A", "{red,green}", 2), colorset("B", "{green}", 2)},
       false,
       "cannot create enum type <B>! element <green> is already defined!"},
      {"named like a constant",
       {colorset("A", "{red}", 2)},
       true,
       "cannot create enum type <A>! element <red> is already defined!"},
      {"named twice",
       {colorset("A", "{x,x}", 2)},
       false,
       "cannot create enum type <A>! element <x> is already defined!"},
  };
  for (const auto& c : cases) {
    auto net = colouredNet();
    if (c.constantRed) net->constants_.push_back(constant("red", {"1"}));
    net->colorsets_.assign(c.sets.begin(), c.sets.end());
    vesk::functions::FunctionRegistry registry;
    Unfolder unfold(net, registry);
    try {
      unfold(false, false);
      // Reached only when the run did not throw; without it a case that wrongly succeeds would
      // pass the message check unnoticed.
      ADD_FAILURE() << c.name;
    } catch (const vesk::exc::Exc& e) {
      EXPECT_EQ(e.getMsg(), c.message) << c.name;
    }
    // Checked after the exception: a run that fails must not leave a partly built net behind.
    EXPECT_EQ(unfold.result(), nullptr) << c.name;
  }
}

TEST(NetUnfolder, ColoursetsOfEveryKindAreRegistered) {
  auto net = colouredNet();
  net->colorsets_.push_back(colorset("C", "{1..2}", 1));
  net->colorsets_.push_back(colorset("S", "{\"a\",\"b\"}", 3));
  // The product refers to C and S by name, so it is listed after them. Its structure, s<C,S>, is
  // kept instead of a list of its colours.
  net->colorsets_.push_back(colorset("P", "PROD(C,S)", 0));
  vesk::functions::FunctionRegistry registry;
  Unfolder unfold(net, registry);
  unfold(false, false);
  EXPECT_TRUE(unfold.env.isIntColorset("C"));
  EXPECT_TRUE(unfold.env.isStringColorset("S"));
  EXPECT_EQ(unfold.env.getStringColorset("S").size(), 2U);
  EXPECT_EQ(unfold.env.lookUpColorset("P").toString(), "s<C,S>");

  // A colour set given twice.
  net->colorsets_.push_back(colorset("C", "{3}", 1));
  vesk::functions::FunctionRegistry again;
  Unfolder twice(net, again);
  try {
    twice(false, false);
    ADD_FAILURE();
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "unable to register Int colorset C\n");
  }
}

}  // namespace

// A colour set of integers or names with a constraint holds the colours of
// its base set that the constraint admits, the constraint's one name
// standing for the colour; a variable of the net of that name plays no part.
TEST(NetUnfolder, ConstrainedColoursetsHoldTheColoursTheirConstraintAdmits) {
  // B is itself constrained to {3..5}, so B[x!=4] shows that constraints can be stacked. The
  // members of an enumeration are given as values: without green = 1, Col leaves {0,2}. C[1>2]
  // names no variable at all, which is allowed and here admits nothing.
  const struct {
    const char* definition;
    bool cyclic;
    const char* members;
  } cases[] = {
      {"C[x>2]", true, "{3..5}"},       {"C[y<=N]", false, "{1,2}"}, {"B[x!=4]", true, "{3,5}"},
      {"Col[c!=green]", true, "{0,2}"}, {"C[1>2]", true, "{}"},      {"S[s!=\"b\"]", true, "{a,c}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.definition);
    auto net = colouredNet();
    net->constants_.push_back(constant("N", {"2"}));
    net->colorsets_.push_back(colorset("C", "{1..5}", 1));
    net->colorsets_.push_back(colorset("B", "C[x>2]", 1));
    net->colorsets_.push_back(colorset("Col", "{red,green,blue}", 2));
    net->colorsets_.push_back(colorset("S", "{\"a\",\"b\",\"c\"}", 3));
    // Always declared with kind 1, even over Col or S; whether Q ends up as an integer or a string
    // set follows from its base.
    net->colorsets_.push_back(colorset("Q", c.definition, 1, c.cyclic));
    auto x = std::make_shared<vesk::andl::Variable>();
    // Clashes on purpose with the x in the constraints. Were x > 2 read as this variable, it would
    // range over 0..2 of Col and admit nothing instead of {3..5}.
    x->name_ = "x";
    x->colorset_ = "Col";
    net->variables_.push_back(x);
    vesk::functions::FunctionRegistry registry;
    Unfolder unfold(net, registry);
    unfold(false, false);
    const auto& env = unfold.env;
    if (env.isStringColorset("Q")) {
      EXPECT_EQ(env.getStringColorset("Q").toString(), c.members);
      continue;
    }
    ASSERT_TRUE(env.isIntColorset("Q"));
    const vesk::ds::IntSet& q = env.getIntColorset("Q");
    EXPECT_EQ(q.toString(), c.members);
    // Q takes this flag from its own declaration; the base sets are all declared cyclic, so the
    // acyclic case shows it is not inherited.
    EXPECT_EQ(q.isCyclic(), c.cyclic);
    // rfind with position 0 can match only at the start, so this selects the definitions based on
    // Col.
    if (std::string(c.definition).rfind("Col", 0) == 0) {
      EXPECT_EQ(q[0], "red");
      // blue keeps its value 2 although it is now the second of two members: names are found by
      // colour value, not by position.
      EXPECT_EQ(q[2], "blue");
    }
  }
}

// With x and y both free it would be undecided which of them is the colour, so the set is refused.
// The message lists both names and shows the constraint in parentheses, as the parser's tree
// prints it.
TEST(NetUnfolder, AConstraintWithTwoNamesForTheColourFails) {
  auto net = colouredNet();
  net->colorsets_.push_back(colorset("C", "{1..5}", 1));
  net->colorsets_.push_back(colorset("Q", "C[x<y]", 1));
  vesk::functions::FunctionRegistry registry;
  Unfolder unfold(net, registry);
  try {
    unfold(false, false);
    ADD_FAILURE();
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(),
              "colorset <Q>: the constraint (x<y) names x, y: it may name one variable, which stands for "
              "the colour");
  }
}
