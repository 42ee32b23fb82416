/*
 * Checks how functions over place names are tied to a Petri net: variables are bound to positions
 * in a place ordering, places are collected from a function, and a mass-action function is
 * rewritten as ordinary arithmetic. Each test builds its own Fixture, parses text into a Function,
 * passes it to the interface under test and then inspects or evaluates it. setPlaceIds has to run
 * before eval, because eval supplies token counts by ordering position and not by name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet_order/SimplePlOrders.h"
#include "analyser/net/ptnet_order/TransOrders.h"
#include "analyser/net_functions/NetFunctions.h"
#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/FunctionExceptions.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/functions/repr/MassActionFunction.h"

using namespace kelvor::ptnet;
using vesk::functions::Function;

namespace {

// Empty type that fills the first template parameter of NetFunctionInterface; the tests need
// nothing from it.
struct Model {};

// Places b, a, p, q, r (b first), transitions t and u, and the functions.
struct Fixture {
  // Declaration order matters: builder is constructed from registry and parser from builder, so
  // each must follow the member it is built on.
  PTNet net{"n"};
  vesk::functions::FunctionRegistry registry;
  vesk::functions::SIMFunctionBuilder builder{registry};
  vesk::functions::BisonFunctionParser parser{builder};
  PlaceOrderingPtr places;
  TransOrderingPtr transitions;
  std::unique_ptr<kelvor::net_functions::NetFunctionInterface<Model, Function>> nfi;

  Fixture() {
    // Insertion order is what the plain ordering keeps, so b gets position 0 and a position 1.
    // Sorting by name would swap them, which the first test would notice.
    for (const char* p : {"b", "a", "p", "q", "r", "s"}) net.add(new Place(p, p, 0, false, 0));
    net.add(new Trans("t", "t", "", 0));
    net.add(new Trans("u", "u", "", 0));
    // The orderings are made once the net has its places and transitions, and before the
    // interface, which is given the objects they point to.
    places = genPlainPlOrder(net);
    transitions = genPlainTrOrder(net);
    nfi = std::make_unique<kelvor::net_functions::NetFunctionInterface<Model, Function>>(net, *places, *transitions,
                                                                                         builder);
  }
  void pt(const char* p, const char* t, uint32_t w, PTArc::ArcType type = PTArc::ordinaryArc) {
    net.add(new PTArc(PTNet::generateId(), p, t, type, w));
  }
  // The parser hands back a raw pointer, which is wrapped at once so that the caller owns the
  // function.
  std::unique_ptr<Function> parse(const std::string& text) {
    return std::unique_ptr<Function>(vesk::functions::parseFunctionString(parser, text));
  }
  // Evaluates f with place i holding the tokens values[i] (ordering positions).
  double eval(Function& f, const std::vector<unsigned>& values) {
    std::unique_ptr<vesk::functions::FunctionArgument> arg(f.createFunctionArgument());
    // Positions past the end of values are not set, so a short vector will do as long as the
    // function's variables lie within it.
    for (unsigned i = 0; i < values.size(); ++i) arg->set(values[i], i);
    return f.compute(arg.get(), 0);
  }
};

}  // namespace

TEST(NetFunctions, BindsPlacesToOrderingPositions) {
  Fixture fx;
  auto f = fx.parse("a*10 + b");
  fx.nfi->setPlaceIds(*f);
  // a reads position 1 and b position 0, giving 7*10 + 3 = 73; swapped positions would give 3*10 +
  // 7 = 37.
  EXPECT_DOUBLE_EQ(fx.eval(*f, {3, 7}), 73);  // b at 0, a at 1
  // Binding again, as the clients do on every use, changes nothing.
  fx.nfi->setPlaceIds(*f);
  EXPECT_DOUBLE_EQ(fx.eval(*f, {3, 7}), 73);

  // A reversed ordering moves the variables with it.
  auto reversed = genPlainPlOrder(fx.net);
  reversed->reverseOrdering();
  kelvor::net_functions::NetFunctionInterface<Model, Function> other(fx.net, *reversed, *fx.transitions, fx.builder);
  auto g = fx.parse("a*10 + b");
  other.setPlaceIds(*g);
  // Six places reversed put a at position 4 and b at position 5, so 7*10 + 3 is again 73.
  EXPECT_DOUBLE_EQ(fx.eval(*g, {0, 0, 0, 0, 7, 3}), 73);

  // Registered functions are substituted first.
  fx.builder.setImmediateSubstitution(false);
  auto signature = fx.parse("twice(x)");
  // The body is released to the builder, while the signature is only lent and stays owned here.
  fx.builder.registerFunctionTemplate(signature.get(), fx.parse("2*x").release(), true);
  auto h = fx.parse("twice(a)");
  fx.builder.setImmediateSubstitution(true);
  fx.nfi->setPlaceIds(*h);
  // twice(a) becomes 2*a, and a at position 1 holds 5.
  EXPECT_DOUBLE_EQ(fx.eval(*h, {0, 5}), 10);

  auto unknown = fx.parse("a + nosuch");
  EXPECT_THROW(fx.nfi->setPlaceIds(*unknown), vesk::functions::UnresolvedVariableException);
}

TEST(NetFunctions, InspectsTheVariables) {
  Fixture fx;
  std::set<Place*> found;
  auto constant = fx.parse("3");
  fx.nfi->getPlaces(constant.get(), found);
  EXPECT_TRUE(found.empty());
  // Without variables there is nothing that could fail to be a place, so a constant counts as
  // considering places.
  EXPECT_TRUE(fx.nfi->considersPlaces(*constant));
  auto stranger = fx.parse("nosuch");
  EXPECT_FALSE(fx.nfi->considersPlaces(*stranger));
  auto f = fx.parse("a + q");
  EXPECT_TRUE(fx.nfi->considersPlaces(*f));
  fx.nfi->getPlaces(f.get(), found);
  EXPECT_EQ(found, (std::set<Place*>{fx.net.findPlaceByName("a"), fx.net.findPlaceByName("q")}));

  auto bad = fx.parse("a + nosuch");
  // Emptied first, so that the check after the exception sees just what the failing call inserted.
  found.clear();
  try {
    fx.nfi->getPlaces(bad.get(), found);
    ADD_FAILURE() << "no exception";
  } catch (const vesk::functions::UnresolvedVariableException& e) {
    EXPECT_EQ(e.name(), "nosuch");
    EXPECT_EQ(e.function(), bad->toString());
  }
  // The set is not rolled back on failure: a was inserted although the call ended in an exception
  // for nosuch.
  EXPECT_EQ(found, (std::set<Place*>{fx.net.findPlaceByName("a")}));
  vesk::functions::MassActionFunction mass(2.0);
  EXPECT_FALSE(fx.nfi->considersPlaces(mass));
}

TEST(NetFunctions, MassActionBecomesAProductOfBinomials) {
  Fixture fx;
  // t: p (1), q (3), r read 2, s inhibitor only; u has no pre arcs.
  fx.pt("p", "t", 1);
  fx.pt("q", "t", 3);
  fx.pt("r", "t", 2, PTArc::readArc);
  fx.pt("s", "t", 1, PTArc::inhibitorArc);
  vesk::functions::MassActionFunction mass(2.0);
  // Set to a known value beforehand, so the check after the conversion shows that the builder's
  // mode is the same as before.
  fx.builder.setStackMode(false);
  std::unique_ptr<Function> f(fx.nfi->bma2arithmetic(&mass, fx.net.findTransByName("t")));
  EXPECT_FALSE(fx.builder.stackMode());
  std::set<std::string> vars;
  f->getVariables(vars);
  // s is missing because an inhibitor arc contributes no factor, whereas the read arc from r does.
  EXPECT_EQ(vars, (std::set<std::string>{"p", "q", "r"}));
  fx.nfi->setPlaceIds(*f);
  // Positions: b a p q r s. 2 * 5 * C(4,3) * C(3,2) = 2 * 5 * 4 * 3.
  EXPECT_DOUBLE_EQ(fx.eval(*f, {0, 0, 5, 4, 3, 9}), 120);
  // q holds 2 tokens but the arc needs 3, so C(2,3) = 0 makes the whole product 0.
  EXPECT_DOUBLE_EQ(fx.eval(*f, {0, 0, 5, 2, 3, 9}), 0);

  std::unique_ptr<Function> c(fx.nfi->bma2arithmetic(&mass, fx.net.findTransByName("u")));
  EXPECT_TRUE(c->isValue());
  // With no pre arcs there are no factors, which leaves the bare constant 2.0.
  EXPECT_DOUBLE_EQ(c->getValue(), 2.0);
}

TEST(NetFunctions, ConversionOptionsAreReadOnEveryCall) {
  Fixture fx;
  kelvor::options::OptionsRegistry registry;
  kelvor::options::BasicOption<bool> count("count2CountXY", "", false, "");
  kelvor::options::BasicOption<bool> lookup("lookup2Move2DGrid", "", false, "");
  registry.registerOption(&count);
  registry.registerOption(&lookup);
  kelvor::options::oReg(&registry);
  auto f = fx.parse("a + b");
  fx.nfi->setPlaceIds(*f);
  EXPECT_DOUBLE_EQ(fx.eval(*f, {1, 2}), 3);
  // A wrongly typed option is a wiring fault, not silently false.
  registry.unRegisterOption(&count);
  // Same shortcut as before but holding an int; the bool option was taken out first so that the
  // name is free.
  kelvor::options::BasicOption<int> wrong("count2CountXY", "", 0, "");
  registry.registerOption(&wrong);
  EXPECT_THROW(fx.nfi->setPlaceIds(*f), vesk::exc::Exc);
}
