// The reward evaluator: guards by token, state rewards over time, impulse
// rewards of the fired transition, NaN as nothing, and unknown names.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analyser/auxi/Ordering.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/rewards/RewardEvaluator.h"
#include "analyser/rewards/TransitionRewardStructureEntry.h"
#include "common/exc/Exc.h"
#include "common/formula/reader/ILParser.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"

namespace {

using kelvor::ptnet::Place;
using kelvor::ptnet::PTNet;
using kelvor::ptnet::Trans;
using kelvor::rewards::RewardEntries;
using kelvor::rewards::RewardStructureEntry;
using kelvor::rewards::TransitionRewardStructureEntry;
using vesk::il::ILFormula;

// Passed as the last argument of evalReward when no transition fired. The transition ordering here
// holds only positions 0 and 1, so the largest unsigned value cannot match either of them.
constexpr unsigned kNone = std::numeric_limits<unsigned>::max();

// Places b, a (ordered a, b: positions differ from the net's) and
// transitions s, r (ordered r, s).
struct Model {
  // Adding b before a and s before r, then ordering them the other way round, makes a mix-up of
  // net order and ordering position visible: it would swap the counts of a and b or the impulses
  // of r and s. Both orderings are sized to 2 first, then filled with pointers looked up in the
  // net, so the nodes must have been added by then.
  Model() : net(std::make_unique<PTNet>("n")), plOrder(2), trOrder(2) {
    net->add(new Place("b", "b", 0, false, 0));
    net->add(new Place("a", "a", 0, false, 0));
    net->add(new Trans("s", "s", "1", 0));
    net->add(new Trans("r", "r", "1", 0));
    plOrder.assign(0, net->findPlaceByName("a"));
    plOrder.assign(1, net->findPlaceByName("b"));
    trOrder.assign(0, net->findTransByName("r"));
    trOrder.assign(1, net->findTransByName("s"));
  }
  const PTNet& getNet() const { return *net; }
  const kelvor::aux::Ordering<const Place*>& getPlOrder() const { return plOrder; }
  const kelvor::aux::Ordering<const Trans*>& getTrOrder() const { return trOrder; }

  std::unique_ptr<PTNet> net;
  kelvor::aux::Ordering<const Place*> plOrder;
  kelvor::aux::Ordering<const Trans*> trOrder;
};

// Members are initialised in declaration order, and the builder needs the registry as the parser
// needs the builder, so these three must stay in this order. The entries made by state() and
// impulse() carry plain function pointers into the functions list, so a World has to outlive its
// entries.
struct World {
  Model model;
  vesk::functions::FunctionRegistry registry;
  vesk::functions::SIMFunctionBuilder builder{registry};
  vesk::functions::BisonFunctionParser parser{builder};
  std::vector<std::unique_ptr<vesk::functions::Function>> functions;

  ILFormula guard(const std::string& text) { return vesk::il::ILParser(parser).parseILStr(text.c_str()); }
  // Bound to the positions of the place ordering.
  vesk::functions::Function* reward(const std::string& text) {
    functions.emplace_back(vesk::functions::parseFunctionString(parser, text));
    // These ids must agree with plOrder and with marking(): a is 0, b is 1. Were they swapped, "2
    // * a" would read the count of b.
    functions.back()->setVariableIds({{"a", 0}, {"b", 1}}, {});
    return functions.back().get();
  }
  std::shared_ptr<RewardStructureEntry> state(const std::string& g, const std::string& r) {
    return std::make_shared<RewardStructureEntry>(guard(g), reward(r));
  }
  // The transition name comes first here but last in the constructor. An empty name is accepted,
  // which the tests of unknown names rely on.
  std::shared_ptr<RewardStructureEntry> impulse(const std::string& t, const std::string& g, const std::string& r) {
    return std::make_shared<TransitionRewardStructureEntry>(guard(g), reward(r), t);
  }
};

// a at position 0, b at position 1.
vesk::functions::VectorBasedFunctionArgument marking(unsigned a, unsigned b) {
  // set() takes the value first and the position second.
  vesk::functions::VectorBasedFunctionArgument m;
  m.set(a, 0);
  m.set(b, 1);
  return m;
}

}  // namespace

TEST(RewardEvaluator, GuardsByToken) {
  World w;
  const kelvor::rewards::RewardEvaluator<Model> eval(&w.model);
  struct Case {
    ILFormula guard;
    unsigned a, b;
    bool holds;
  };
  // Parsed once and used for two cases: 4294967294, one below the largest unsigned, still lies
  // under the infinite bound, while 1 fails the lower bound of 2.
  const ILFormula any = w.guard("2 <= a < oo");
  const Case cases[] = {
      {w.guard("false"), 0, 0, false},
      {w.guard("true"), 0, 0, true},
      {w.guard("2 <= a < 4"), 3, 0, true},
      {w.guard("2 <= a < 4"), 4, 0, false},
      {w.guard("2 <= a < 4"), 1, 0, false},
      // An upper bound of infinity admits every count at the lower one or above.
      {any, 4294967294u, 0, true},
      {any, 1, 0, false},
      {w.guard("a = 2"), 2, 0, true},
      {w.guard("a != 2"), 2, 0, false},
      {w.guard("b >= 3"), 0, 3, true},
      {w.guard("b <= 3"), 0, 4, false},
      {w.guard("b < 3"), 0, 2, true},
      {w.guard("b > 3"), 0, 3, false},
      {w.guard("!a > 0"), 0, 0, true},
      {w.guard("a > 0 && b > 0"), 1, 0, false},
      {w.guard("a > 0 || b > 0"), 0, 1, true},
      {w.guard("a > 0 -> b > 0"), 0, 0, true},
      {w.guard("a > 0 -> b > 0"), 1, 0, false},
      {w.guard("a > 0 <- b > 0"), 0, 1, false},
      {w.guard("a > 0 <- b > 0"), 1, 1, true},
      {w.guard("a > 0 <-> b > 0"), 0, 0, true},
      {w.guard("a > 0 <-> b > 0"), 1, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eval.evalAtomic(c.guard, marking(c.a, c.b)), c.holds)
        << c.guard.getRep()->toString() << " at a=" << c.a << " b=" << c.b;
    // The resolved form reads the same guard.
    const RewardEntries one = {std::make_shared<RewardStructureEntry>(c.guard, w.reward("1"))};
    // A reward of 1 over the time from 0 to 1 turns the guard into a number: "2 <= a < 4" gives 1
    // at a=3 and 0 at a=4.
    EXPECT_EQ(eval.evalReward(eval.resolve(&one), marking(c.a, c.b), 0, 1, kNone), c.holds ? 1 : 0)
        << "resolved " << c.guard.getRep()->toString() << " at a=" << c.a << " b=" << c.b;
  }
}

TEST(RewardEvaluator, StateRewardsOverTimeAndImpulsesOfTheFiredTransition) {
  World w;
  const RewardEntries entries = {w.state("a > 0", "2 * a"), w.state("b > 0", "b"), w.impulse("s", "a > 0", "10"),
                                 w.impulse("r", "true", "100")};
  const kelvor::rewards::RewardEvaluator<Model> eval(&w.model);
  // With a=3 and b=1 both state guards hold, and the state rewards add up to 2 * 3 + 1 = 7 per
  // unit of time.
  const auto m = marking(3, 1);
  // s is at position 1 of the transition ordering, r at 0.
  EXPECT_DOUBLE_EQ(eval.evalReward(&entries, m, 0, 1, kNone), 7);
  // The rate counts for the length of the interval, not its end: 7 * (3 - 1) = 14.
  EXPECT_DOUBLE_EQ(eval.evalReward(&entries, m, 1, 3, kNone), 14);
  // s fired and a > 0 holds, so its impulse is added once to the state part: 7 + 10 = 17.
  EXPECT_DOUBLE_EQ(eval.evalReward(&entries, m, 0, 1, 1), 17);
  // r fired instead, so 100 is added and the 10 of s is left out.
  EXPECT_DOUBLE_EQ(eval.evalReward(&entries, m, 0, 1, 0), 107);
  // The impulse's guard is read in the marking given.
  EXPECT_DOUBLE_EQ(eval.evalReward(&entries, marking(0, 1), 0, 1, 1), 1);
  // Resolved once and evaluated in several markings below; the results must equal those of the
  // unresolved list.
  const auto resolved = eval.resolve(&entries);
  EXPECT_DOUBLE_EQ(eval.evalReward(resolved, m, 1, 3, kNone), 14);
  EXPECT_DOUBLE_EQ(eval.evalReward(resolved, m, 0, 1, 1), 17);
  EXPECT_DOUBLE_EQ(eval.evalReward(resolved, m, 0, 1, 0), 107);
  // With a=0 both "2 * a" and the impulse of s drop out by their guards, leaving the 1 from b.
  EXPECT_DOUBLE_EQ(eval.evalReward(resolved, marking(0, 1), 0, 1, 1), 1);

  // With false as second argument impulses are left out: where eval gives 17 for the same call,
  // this one gives 7.
  const kelvor::rewards::RewardEvaluator<Model> stateOnly(&w.model, false);
  EXPECT_DOUBLE_EQ(stateOnly.evalReward(&entries, m, 0, 1, 1), 7);
  // The guard holds and s is the fired transition, so only the evaluator's setting can bring the
  // result to 0.
  const RewardEntries impulses = {w.impulse("s", "true", "10")};
  EXPECT_DOUBLE_EQ(stateOnly.evalReward(&impulses, m, 0, 1, 1), 0);
  EXPECT_DOUBLE_EQ(stateOnly.evalReward(stateOnly.resolve(&impulses), m, 0, 1, 1), 0);
}

TEST(RewardEvaluator, NaNEmptyListsAndUnknownNames) {
  World w;
  const kelvor::rewards::RewardEvaluator<Model> eval(&w.model);
  const auto m = marking(1, 1);
  // 1e308 * 10 exceeds the range of a double and becomes infinity, and infinity minus infinity is
  // NaN. Added to the sum it would make the whole result NaN; skipped, it leaves the 1 of the
  // second entry.
  const RewardEntries nan = {w.state("true", "1e308 * 10 - 1e308 * 10"), w.state("true", "1")};
  EXPECT_DOUBLE_EQ(eval.evalReward(&nan, m, 0, 1, kNone), 1);

  // An empty list looks nothing up.
  const RewardEntries none;
  EXPECT_EQ(eval.evalReward(&none, m, 0, 1, kNone), 0);

  // The guard holds, so the empty name is looked up and raises even though no transition fired.
  const RewardEntries unnamed = {w.impulse("", "true", "1")};
  EXPECT_THROW(eval.evalReward(&unnamed, m, 0, 1, kNone), vesk::exc::Exc);
  // The guard parses although the net has no place c; the name fails only when the guard is
  // evaluated.
  const RewardEntries unknownPlace = {w.state("c > 0", "1")};
  EXPECT_THROW(eval.evalReward(&unknownPlace, m, 0, 1, kNone), vesk::exc::Exc);
  // A guard that fails looks no transition up.
  const RewardEntries failing = {w.impulse("", "false", "1")};
  EXPECT_EQ(eval.evalReward(&failing, m, 0, 1, kNone), 0);
  // Resolving unknown names raises nothing; evaluating what reaches them does.
  EXPECT_THROW(eval.evalReward(eval.resolve(&unnamed), m, 0, 1, kNone), vesk::exc::Exc);
  EXPECT_THROW(eval.evalReward(eval.resolve(&unknownPlace), m, 0, 1, kNone), vesk::exc::Exc);
  // The false guard is decided first here too, so the unknown name is never reached.
  EXPECT_EQ(eval.evalReward(eval.resolve(&failing), m, 0, 1, kNone), 0);
  EXPECT_DOUBLE_EQ(eval.evalReward(eval.resolve(&nan), m, 0, 1, kNone), 1);
}
