/*
 * Checks how command line arguments pick a reachability algorithm and its transition ordering.
 * Choices puts three algorithm choices into one option and registers it, and parseAndCheck feeds
 * it arguments and returns the verdict of the option check. The tests then take the selected
 * choice from the option and ask it for an algorithm object, whose dynamic type shows what was
 * picked, and for an ordering. Every scenario that reads the value parses first, on a Choices of
 * its own, so no setting carries over.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "Algorithms.h"
#include "analyser/dd_alg/RAlgBFS.h"
#include "analyser/dd_alg/RAlgChain.h"
#include "analyser/dd_alg/RAlgSat.h"
#include "analyser/options/OneOfOption.h"
#include "analyser/options/OptionsRegistry.h"

using namespace kelvor::test;
using kelvor::dd_alg::ReachAlgoGen;

namespace {

using Choice = std::shared_ptr<ReachAlgoGen<IddNetDD>>;
using AlgOption = kelvor::options::OneOfOption<Choice, true>;

const char* kNoOwnHelp = "do not use own transition ordering in the saturation-\nbased reachability set generation";
const char* kSingleHelp = "enable single firing in the saturation-based\nreachability set generation";

// The registry is handed the address of the option member, so an object has to stay where it was
// built. sat is kept beside the option so that a test can ask it for its description directly.
struct Choices {
  kelvor::options::OptionsRegistry registry;
  AlgOption option{"rs-algorithm", "reachability algorithm"};
  std::shared_ptr<kelvor::dd_alg::RAlgSat<IddNetDD>> sat;

  explicit Choices(const std::string& prefix = "") {
    option.add(std::make_shared<kelvor::dd_alg::RAlgBFS<IddNetDD>>("1", 10), false);
    option.add(std::make_shared<kelvor::dd_alg::RAlgChain<IddNetDD>>("2", 10), false);
    // The bool after each help text is the value when the argument is absent: own ordering stays
    // on, and so does single firing.
    sat = std::make_shared<kelvor::dd_alg::RAlgSat<IddNetDD>>("3", 100000, prefix + "sat-rs-noown", kNoOwnHelp, false,
                                                              prefix + "sat-single", kSingleHelp, true);
    option.add(sat, true);
    registry.registerOption(&option);
  }
  // The option check's verdict and what it wrote.
  std::pair<bool, std::string> parseAndCheck(std::vector<std::string> args) {
    // The program name is inserted before the pointers are taken, since an insertion can move the
    // strings and leave earlier pointers dangling.
    args.insert(args.begin(), "kelvor");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream parseOut;
    registry.parse(static_cast<int>(argv.size()), argv.data(), parseOut);
    std::ostringstream out;
    std::vector<kelvor::options::Option*> missing;
    const bool ok = option.onCheck(out, missing);
    // Choice 3 is the default, so nothing counts as missing even without arguments.
    EXPECT_TRUE(missing.empty());
    return {ok, out.str()};
  }
};

}  // namespace

TEST(ReachAlgoChoices, SubOptionsOfAnotherChoiceAreRejected) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    std::string out;
  };
  // Only one stray sub-option is reported: choice 2 with both given names just sat-rs-noown. A
  // lone --sat-single=0 passes because the default choice owns it.
  const Case cases[] = {
      {{"--rs-algorithm=1", "--sat-single=0"}, false, "--sat-single would be ignored\n"},
      {{"--rs-algorithm=1", "--sat-rs-noown"}, false, "--sat-rs-noown would be ignored\n"},
      {{"--rs-algorithm=2", "--sat-rs-noown", "--sat-single=0"}, false, "--sat-rs-noown would be ignored\n"},
      {{"--rs-algorithm=3", "--sat-rs-noown", "--sat-single=0"}, true, ""},
      {{"--sat-single=0"}, true, ""},
      {{"--rs-algorithm=1"}, true, ""},
  };
  for (const Case& c : cases) {
    Choices s;
    const auto [ok, out] = s.parseAndCheck(c.args);
    EXPECT_EQ(ok, c.ok) << c.args[0];
    EXPECT_EQ(out, c.out) << c.args[0];
  }
}

TEST(ReachAlgoChoices, AlgorithmsAndOrderings) {
  TestNet n;
  n.place("p", 1).trans("t").in("p", "t");
  n.setUp();
  IddNetDD netDD(*n.net, *n.plOrder, *n.trOrder, noBuilder(), true);
  testing::internal::CaptureStderr();
  {
    Choices s;
    s.parseAndCheck({});
    const Choice c = s.option.getValue();
    EXPECT_EQ(c->getId(), "3");
    EXPECT_EQ(c->getDefaultShowIt(), 100000u);
    EXPECT_TRUE(c->hasOwnTrOrdering());
    // The interval passed here, 7, is the one used, not the default of 100000.
    auto alg = c->getReachAlgorithm(netDD, 7);
    EXPECT_NE(dynamic_cast<kelvor::dd_alg::SingleFireSatReach<IddNetDD>*>(alg.get()), nullptr);
    EXPECT_EQ(alg->getShowIt(), 7u);
    EXPECT_EQ(&alg->getNetDD(), &netDD);
    auto order = c->calcTransOrdering(*n.net, *n.plOrder, *n.trOrder);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->size(), 1u);
  }
  {
    Choices s;
    s.parseAndCheck({"--sat-single=0", "--sat-rs-noown"});
    const Choice c = s.option.getValue();
    EXPECT_FALSE(c->hasOwnTrOrdering());
    // The algorithm is a temporary that lives until the end of the full expression, long enough
    // for the cast and the comparison.
    EXPECT_NE(dynamic_cast<kelvor::dd_alg::SatReach<IddNetDD>*>(c->getReachAlgorithm(netDD, 1).get()), nullptr);
  }
  {
    Choices s;
    s.parseAndCheck({"--rs-algorithm=1"});
    const Choice c = s.option.getValue();
    EXPECT_EQ(c->getDesc(), "Simplest BFS algorithm");
    EXPECT_EQ(c->getDefaultShowIt(), 10u);
    EXPECT_FALSE(c->hasOwnTrOrdering());
    // A choice without an ordering of its own returns an empty pointer, so the result must be
    // tested before use.
    EXPECT_FALSE(c->calcTransOrdering(*n.net, *n.plOrder, *n.trOrder));
    EXPECT_NE(dynamic_cast<kelvor::dd_alg::BFSReach<IddNetDD>*>(c->getReachAlgorithm(netDD, 1).get()), nullptr);
  }
  {
    Choices s;
    s.parseAndCheck({"--rs-algorithm=2"});
    EXPECT_EQ(s.option.getValue()->getDesc(), "Transition chaining algorithm");
    EXPECT_NE(
        dynamic_cast<kelvor::dd_alg::ChainReach<IddNetDD>*>(s.option.getValue()->getReachAlgorithm(netDD, 1).get()),
        nullptr);
  }
  testing::internal::GetCapturedStderr();
}

TEST(ReachAlgoChoices, DescriptionNamesTheSubOptions) {
  Choices s("ctl-");
  EXPECT_EQ(s.sat->getDesc(),
            "Saturation-based algorithm, algorithm's specific options\n\tare --ctl-sat-rs-noown and --ctl-sat-single");
  EXPECT_NO_THROW(s.registry.getOption("ctl-sat-single"));
  // Registering the outer option also made its sub-options known under their prefixed names;
  // removing it takes them away again.
  s.registry.unRegisterOption(&s.option);
  EXPECT_THROW(s.registry.getOption("ctl-sat-single"), std::exception);
}
