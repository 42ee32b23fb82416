/*
 * Tests the command line options that select a place and a transition ordering. Arguments are
 * parsed into the two options, getValue() yields the chosen maker, and genOrderings() runs both
 * makers in the sequence their requirements dictate. Before that, onCheck() tells whether the file
 * options fit the choice. The Choices fixture holds the registry and both options, and a later
 * parse() on the same object keeps the values it does not mention.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TestNets.h"
#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet_order/AutoPlOrder.h"
#include "analyser/net/ptnet_order/OrderingChoices.h"
#include "analyser/net/ptnet_order/QuelmWeight.h"
#include "analyser/net/ptnet_order/TransOrders.h"
#include "analyser/options/OptionsRegistry.h"
#include "support/TempDir.h"

using namespace kelvor::options;
using namespace kelvor::ptnet;
using kelvor::ptnet::PlaceOrderingPtr;
using kelvor::ptnet::PTNetBasicMarking;
using kelvor::ptnet::TransOrderingPtr;
using kelvor::test::Names;
using kelvor::test::namesOf;
using kelvor::test::TestNet;

namespace {

// The registry receives the options by address and oReg() receives the address of the registry, so
// the object has to stay alive and in place while makers are used.
struct Choices {
  OptionsRegistry registry;
  PlaceOrderOption placeOrder{"place-order", "place ordering algorithm"};
  TransOrderOption transOrder{"trans-order", "transition ordering algorithm"};
  Choices() {
    addPlaceOrderChoices(placeOrder);
    addTransOrderChoices(transOrder);
    registry.registerOption(&placeOrder);
    registry.registerOption(&transOrder);
    oReg(&registry);
  }
  void parse(std::vector<std::string> args) {
    // The program name must come first, as in a real argv. It is inserted before the pointers are
    // collected, since an insertion moves the strings; args is taken by value so that these
    // pointers refer to writable text that lives through the parse.
    args.insert(args.begin(), "kelvor");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream os;
    registry.parse(static_cast<int>(argv.size()), argv.data(), os);
    // A failed ASSERT leaves only parse(), so the calling test goes on after it.
    ASSERT_FALSE(registry.errorDetected()) << os.str();
  }
  bool check(std::ostream& os, std::vector<Option*>& missing) {
    // Both checks run before the results are joined. Writing them directly into the && would skip
    // the second one after a failure and lose its message.
    const bool p = placeOrder.onCheck(os, missing);
    const bool t = transOrder.onCheck(os, missing);
    return p && t;
  }
};

// p0 -> t0 -> p1 -> t1 -> p2
void chain(TestNet& n) {
  n.places("p", 3);
  n.trans("t0");
  n.trans("t1");
  n.pt("p0", "t0");
  n.tp("t0", "p1");
  n.pt("p1", "t1");
  n.tp("t1", "p2");
}

}  // namespace

// The help text fixes the ids, their order and the default mark, all of which users see. The two
// tables then fix what each maker asks for before it can run, which is what genOrderings() depends
// on to find a workable sequence.
TEST(OrderingChoices, IdsDescriptionsAndRequirements) {
  Choices c;
  std::ostringstream help;
  c.placeOrder.explain(help);
  c.transOrder.explain(help);
  EXPECT_EQ(
      help.str(),
      "--place-order=\tplace ordering algorithm\n"
      "0\tSelect place order with smallest weighted event span.\n"
      "1\tPlain order (as read)\n"
      "2\tReversed order (from read)\n"
      "3\tRandom order\n"
      "4\tCalculated after [Qlm99]\n"
      "5\tCalculated like in [Qlm99]\t// default\n"
      "6\tSimple algorithm that uses transition ordering\n"
      "7\tRead place ordering from a file. Define the file\n\tto read using the option --porder-read\n"
      "8\tLexicographic order\n"
      "9\tNatural alpha-numeric order\n"
      "98\tCalculated using FORCE algorithm for heuristic variable ordering\n"
      "99\tCalculated using Prim's algorithm for minimum spanning tree\n"
      "\n\n"
      "--trans-order=\ttransition ordering algorithm\n"
      "1\tPlain order (as read)\n"
      "2\tRandom order\n"
      "3\tCalculated after [Qlm99]\n"
      "4\tModification of the algorithm from [Qlm99]\n"
      "5\tComputation like in the saturation-based algorithm [Zev07]\t// default\n"
      "6\tRead transition ordering from a file. Please define the\n\tfile to read using the option --torder-read\n"
      "7\tLexicographic order\n"
      "8\tNatural alpha-numeric order\n"
      "98\tCalculated using FORCE algorithm for heuristic variable ordering\n"
      "\n\n");

  struct Flags {
    const char* id;
    // other stands for the opposite ordering: a transition order in the place table, a place order
    // in the transition table. It is true for place order 6 and transition order 5 alone, so these
    // two form the one pair that cannot be sequenced.
    bool m0, other;
  };
  const std::vector<Flags> place = {{"0", true, false},  {"1", false, false}, {"2", false, false}, {"3", false, false},
                                    {"4", false, false}, {"5", true, false},  {"6", false, true},  {"7", false, false},
                                    {"8", false, false}, {"9", false, false}, {"98", true, false}, {"99", true, false}};
  for (const auto& f : place) {
    // Each id goes through the parser, so the table also shows that the id is accepted and leads
    // to the maker carrying it.
    c.parse({std::string("--place-order=") + f.id});
    auto maker = c.placeOrder.getValue();
    EXPECT_EQ(maker->getId(), f.id);
    EXPECT_EQ(maker->requiresM0(), f.m0) << f.id;
    EXPECT_EQ(maker->requiresTrOrder(), f.other) << f.id;
  }
  const std::vector<Flags> trans = {{"1", false, false}, {"2", false, false}, {"3", true, false},
                                    {"4", true, false},  {"5", false, true},  {"6", false, false},
                                    {"7", false, false}, {"8", false, false}, {"98", true, false}};
  for (const auto& f : trans) {
    c.parse({std::string("--trans-order=") + f.id});
    auto maker = c.transOrder.getValue();
    EXPECT_EQ(maker->getId(), f.id);
    EXPECT_EQ(maker->requiresM0(), f.m0) << f.id;
    EXPECT_EQ(maker->requiresPlOrder(), f.other) << f.id;
  }
}

TEST(OrderingChoices, OrderingsAreMadeInTheNeededSequence) {
  Choices c;
  TestNet n;
  chain(n);
  PTNetBasicMarking m0(n.net());
  PlaceOrderingPtr places;
  TransOrderingPtr transitions;
  std::ostringstream err;

  // Defaults: Quelm2, then saturation on its result.
  ASSERT_TRUE(genOrderings(*c.placeOrder.getValue(), *c.transOrder.getValue(), n.net(), m0, err, places, transitions));
  // Nothing has been parsed yet, so both options give their defaults, 5 and 5. The transition
  // order is compared with one built from the new places, which shows that the places were made
  // first.
  EXPECT_EQ(*places, *kelvor::ptnet::genQuelmPlOrder2(n.net(), m0));
  EXPECT_EQ(*transitions, *kelvor::ptnet::genSaturationTrOrder(n.net(), *places));

  // "6" with "1": the plain transition order first, the places from it.
  c.parse({"--place-order=6", "--trans-order=1"});
  ASSERT_TRUE(genOrderings(*c.placeOrder.getValue(), *c.transOrder.getValue(), n.net(), m0, err, places, transitions));
  EXPECT_EQ(namesOf(*transitions), (Names{"t0", "t1"}));
  // t0 reaches p0 and p1, then t1 adds p2; the result is that sequence reversed.
  EXPECT_EQ(namesOf(*places), (Names{"p2", "p1", "p0"}));
  EXPECT_EQ(err.str(), "");

  // "6" with "5" need each other.
  c.parse({"--trans-order=5"});
  // The pointers still hold the orderings of the previous call. They are cleared so that the
  // checks below can show that a refused pair produces neither ordering.
  places.reset();
  transitions.reset();
  // The place order 6 is left over from the previous parse.
  EXPECT_FALSE(genOrderings(*c.placeOrder.getValue(), *c.transOrder.getValue(), n.net(), m0, err, places, transitions));
  EXPECT_EQ(err.str(), "--place-order=6  and --trans-order=5 are not compatible!\n\n");
  EXPECT_FALSE(places);
  EXPECT_FALSE(transitions);

  // "2" reverses the plain order.
  c.parse({"--place-order=2"});
  // The plain order needs no transition order, so null is allowed for the last argument.
  EXPECT_EQ(namesOf(*c.placeOrder.getValue()->genOrder(n.net(), &m0, nullptr)), (Names{"p2", "p1", "p0"}));
  // A maker that needs the marking refuses to run without one.
  c.parse({"--place-order=5"});
  EXPECT_THROW(c.placeOrder.getValue()->genOrder(n.net(), nullptr, nullptr), vesk::exc::Exc);
}

TEST(OrderingChoices, ReadMakersCheckTheirFileOption) {
  {
    Choices c;
    c.parse({"--place-order=7"});
    std::ostringstream os;
    std::vector<Option*> missing;
    // A needed option that was not given fails the check through the missing list and leaves the
    // stream empty.
    EXPECT_FALSE(c.check(os, missing));
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0]->getShortcut(), "porder-read");
    EXPECT_EQ(os.str(), "");
  }
  {
    Choices c;
    c.parse({"--torder-read=t.ord", "--porder-read=p.ord"});
    std::ostringstream os;
    std::vector<Option*> missing;
    // Here the defaults are in force and read no file, so both file options are useless. That also
    // fails the check, but through the stream, with nothing missing; the place message comes first
    // because check() asks the place option first.
    EXPECT_FALSE(c.check(os, missing));
    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(os.str(), "--porder-read=p.ord would be ignored\n--torder-read=t.ord would be ignored!\n");
  }
  {
    kelvor::test::TempDir dir;
    // The line break and the space separate names alike, and neither file holds the read order, so
    // a maker that ignored its file would be noticed.
    kelvor::test::writeFile(dir.file("p.ord"), "p1\np2 p0\n");
    kelvor::test::writeFile(dir.file("t.ord"), "t1 t0");
    Choices c;
    c.parse({"--place-order=7", "--porder-read=" + dir.file("p.ord"), "--trans-order=6",
             "--torder-read=" + dir.file("t.ord")});
    std::ostringstream os;
    std::vector<Option*> missing;
    EXPECT_TRUE(c.check(os, missing));
    TestNet n;
    chain(n);
    PTNetBasicMarking m0(n.net());
    PlaceOrderingPtr places;
    TransOrderingPtr transitions;
    ASSERT_TRUE(genOrderings(*c.placeOrder.getValue(), *c.transOrder.getValue(), n.net(), m0, os, places, transitions));
    EXPECT_EQ(namesOf(*places), (Names{"p1", "p2", "p0"}));
    EXPECT_EQ(namesOf(*transitions), (Names{"t1", "t0"}));
  }
}
