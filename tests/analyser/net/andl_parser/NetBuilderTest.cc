/*
 * These tests check how net descriptions become a PTNet, along two paths: ANDL text written to a
 * temporary file and parsed, and a common net representation assembled in memory and converted.
 * Both need a function parser, which the Functions helper supplies, and both draw on process-wide
 * registries of functions and constants that some tests clear between runs. Results are compared
 * as arc lists in creation order, token counts, looked-up constants or the exact wording of
 * refusals. One test runs in a child process because the reader ends the program there.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "analyser/const/BasicConstant.h"
#include "analyser/const/ConstantsRegistry.h"
#include "analyser/net/andl_parser/AndlParser.h"
#include "analyser/net/andl_parser/CommonNetRepr.h"
#include "analyser/net/ptnet/PTNet.h"
#include "common/andl/Net.h"
#include "common/exc/Exc.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "support/TempDir.h"

using kelvor::ptnet::PTArc;
using kelvor::ptnet::PTNet;
using kelvor::ptnet::TPArc;
using kelvor::test::TempDir;
using vesk::andl::CondType;
using vesk::andl::UpdateType;

namespace {

// The builder must be declared before the parser: members are initialised in declaration order,
// and the parser is constructed from the builder.
struct Functions {
  vesk::functions::SIMFunctionBuilder builder{vesk::functions::fReg()};
  vesk::functions::BisonFunctionParser parser{builder};
};

// The arcs of a transition in the order they were made (by their number),
// as "kind weight place", and whether their ids follow "Arc_<t>_<n>".
std::vector<std::string> arcsOf(const PTNet& net, const std::string& t) {
  std::vector<std::pair<int, std::string>> arcs;
  const std::string prefix = "Arc_" + t + "_";
  // For transition t, "Arc_t_2" gives 2. A wrong prefix is reported without stopping, and
  // std::stoi throws if no digits follow it.
  auto number = [&](const std::string& id) {
    EXPECT_EQ(id.compare(0, prefix.size(), prefix), 0) << id;
    return std::stoi(id.substr(prefix.size()));
  };
  // The names are indexed by the numeric value of the arc type, so their order has to follow that
  // enumeration.
  static const char* kinds[] = {"ordinary", "inhibitor", "read", "reset", "equal", "modifier"};
  for (const PTArc* a : net.getPTArcs()) {
    if (a->getTransId() != t) continue;
    arcs.emplace_back(number(a->getId()), std::string(kinds[a->getArcType()]) + " " + std::to_string(a->getWeight()) +
                                              " " + a->getPlaceId());
  }
  for (const TPArc* a : net.getTPArcs()) {
    if (a->getTransId() != t) continue;
    arcs.emplace_back(number(a->getId()), "post " + std::to_string(a->getWeight()) + " " + a->getPlaceId());
  }
  // Arcs into and out of the transition come from two separate lists; sorting by number merges
  // them back into one sequence.
  std::sort(arcs.begin(), arcs.end());
  std::vector<std::string> result;
  for (size_t i = 0; i < arcs.size(); ++i) {
    // Both directions share one numbering per transition, which has to run 0, 1, 2 without gaps or
    // repeats.
    EXPECT_EQ(arcs[i].first, static_cast<int>(i)) << "arc numbers of " << t;
    result.push_back(arcs[i].second);
  }
  return result;
}

// Values are kept as expression text, as the net representation takes them. A bare condition
// carries an empty text.
struct Cond {
  CondType type;
  const char* value;
};
struct Upd {
  UpdateType type;
  const char* value;
};

// The smallest net that can show the translation: one place p with marking 0 and one transition t,
// whose conditions and updates all concern p.
std::shared_ptr<vesk::andl::Net> oneTransition(const std::vector<Cond>& conds, const std::vector<Upd>& upds) {
  auto net = std::make_shared<vesk::andl::Net>();
  net->name_ = "n";
  net->places_.push_back(std::make_shared<vesk::andl::Place>(vesk::andl::PlType::discrete, "p", "0", ""));
  auto t = std::make_shared<vesk::andl::Transition>(vesk::andl::TrType::stochastic, "t");
  for (const Cond& c : conds) t->addCondition("p", c.value, c.type);
  for (const Upd& u : upds) t->addUpdate("p", u.value, u.type);
  net->transitions_.push_back(t);
  return net;
}

// The temporary directory is a local object, so the parse has to finish before this returns; the
// net handed back belongs to the caller.
std::unique_ptr<PTNet> readAndl(Functions& f, const std::string& text) {
  TempDir dir;
  const std::string file = dir.file("net.andl");
  kelvor::test::writeFile(file, text);
  return std::unique_ptr<PTNet>(kelvor::ptnet::parseANDL(&f.parser, file));
}

}  // namespace

TEST(NetBuilder, ConditionsAndUpdatesBecomeArcs) {
  using V = std::vector<std::string>;
  struct Case {
    const char* what;
    std::vector<Cond> conds;
    std::vector<Upd> upds;
    V arcs;
  };
  // A lower bound becomes a read arc and an upper bound an inhibitor arc, which blocks from its
  // weight upwards. Equality needs both: p = 2 gives read 2 and inhibitor 3. For p = 0 the lower
  // bound holds anyway, so only inhibitor 1 remains.
  const CondType ge = CondType::atLeast, eq = CondType::equal, lt = CondType::less, bare = CondType::bare;
  // An assignment after an equality turns into a difference, because the old count is known: from
  // 2 to 5 is post 3, from 5 to 2 is ordinary 3, and from 3 to 3 needs no arc. Without an equality
  // the place is emptied by a reset arc and then filled, even when a lower bound is given.
  const UpdateType minus = UpdateType::decrease, plus = UpdateType::increase, set = UpdateType::set;
  // Repeated entries merge: the larger lower bound wins (2 and 5 give 5), the smaller upper bound
  // wins (4 and 2 give 2), and increases add up. A bare mention gives a modifier arc only if no
  // test or decrease already links p to t; an increase does not count as such a link. The expected
  // lists also fix the creation order, for instance post before ordinary when p is both decreased
  // and increased.
  const std::vector<Case> cases = {
      {"p - 1", {}, {{minus, "1"}}, V{"ordinary 1 p"}},
      {"p >= 1, p - 1", {{ge, "1"}}, {{minus, "1"}}, V{"read 1 p", "ordinary 1 p"}},
      {"p + 2", {}, {{plus, "2"}}, V{"post 2 p"}},
      {"p - 1, p + 1", {}, {{minus, "1"}, {plus, "1"}}, V{"post 1 p", "ordinary 1 p"}},
      {"p < 3", {{lt, "3"}}, {}, V{"inhibitor 3 p"}},
      {"p = 0", {{eq, "0"}}, {}, V{"inhibitor 1 p"}},
      {"p = 2, p := 5", {{eq, "2"}}, {{set, "5"}}, V{"inhibitor 3 p", "read 2 p", "post 3 p"}},
      {"p = 5, p := 2", {{eq, "5"}}, {{set, "2"}}, V{"inhibitor 6 p", "read 5 p", "ordinary 3 p"}},
      {"p = 3, p := 3", {{eq, "3"}}, {{set, "3"}}, V{"inhibitor 4 p", "read 3 p"}},
      {"p := 4", {}, {{set, "4"}}, V{"reset 0 p", "post 4 p"}},
      {"p := 0", {}, {{set, "0"}}, V{"reset 0 p"}},
      {"p >= 2, p := 1", {{ge, "2"}}, {{set, "1"}}, V{"read 2 p", "reset 0 p", "post 1 p"}},
      {"bare p", {{bare, ""}}, {}, V{"modifier 0 p"}},
      {"bare p, p + 1", {{bare, ""}}, {{plus, "1"}}, V{"post 1 p", "modifier 0 p"}},
      {"bare p, p >= 2", {{bare, ""}, {ge, "2"}}, {}, V{"read 2 p"}},
      {"bare p, p - 1", {{bare, ""}}, {{minus, "1"}}, V{"ordinary 1 p"}},
      {"p >= 2, p >= 5", {{ge, "2"}, {ge, "5"}}, {}, V{"read 5 p"}},
      {"p < 4, p < 2", {{lt, "4"}, {lt, "2"}}, {}, V{"inhibitor 2 p"}},
      {"p + 1, p + 1", {}, {{plus, "1"}, {plus, "1"}}, V{"post 2 p"}},
      {"p >= 0", {{ge, "0"}}, {}, V{}},
      {"nothing", {}, {}, V{}},
  };
  // Each case goes through the in-memory path with a helper of its own, so no parser state carries
  // over from the case before.
  for (const Case& c : cases) {
    Functions f;
    std::unique_ptr<PTNet> net(kelvor::ptnet::createFromCommonNetRepr(&f.parser, oneTransition(c.conds, c.upds)));
    EXPECT_EQ(arcsOf(*net, "t"), c.arcs) << c.what;
  }
}

TEST(NetBuilder, AndlFileArcsFollowPlaceNames) {
  Functions f;
  // Place b is declared first and named first in t, yet the arc of a gets number 0. The marking
  // 3.9 is cut to 3 rather than rounded.
  auto net = readAndl(f,
                      "spn [n] { places: b = 0; a = 3.9; transitions: t : : [b + 1] & [a - 1] : 2*a; "
                      "u : [a >= 2] & [b < 1] : ; }");
  EXPECT_EQ(net->getName(), "n");
  ASSERT_EQ(net->getNrPlaces(), 2u);
  EXPECT_EQ(net->findPlaceByName("a")->getTokens(), 3u);
  EXPECT_EQ(net->findPlaceByName("a")->getId(), "a");
  EXPECT_EQ(arcsOf(*net, "t"), (std::vector<std::string>{"ordinary 1 a", "post 1 b"}));
  EXPECT_EQ(arcsOf(*net, "u"), (std::vector<std::string>{"read 2 a", "inhibitor 1 b"}));
  EXPECT_EQ(net->findTransByName("t")->getFunction(), "2*a");
  // The arc into t and the arc out of it are looked up through different methods, although their
  // numbers come from the same sequence.
  EXPECT_EQ(net->findPTArcById("Arc_t_0")->getPlaceId(), "a");
  EXPECT_EQ(net->findTPArcById("Arc_t_1")->getPlaceId(), "b");
}

TEST(NetBuilder, ConstantsAndFunctionsServeLaterValues) {
  Functions f;
  // The int constant is cut to 2 before anything uses it, so twice(N) is 4; doubling 2.7 first
  // would have given 5. The weight twice(r) is 2 * 0.5 = 1.
  auto net = readAndl(f,
                      "spn [n] { functions: twice(x) = 2*x; constants: int N = 2.7; double r = 0.5; "
                      "places: p = twice(N); q = N; transitions: t : [p >= N] : [q + twice(r)] : r; }");
  // The cast yields null unless the constant was stored with type int, which the assertion below
  // catches before the value is read.
  auto* n = dynamic_cast<kelvor::constants::BasicConstant<int>*>(
      kelvor::constants::getConstantRegistry().lookUpConstant("N"));
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->getValue(), 2);
  EXPECT_EQ(net->findPlaceByName("p")->getTokens(), 4u);
  EXPECT_EQ(net->findPlaceByName("q")->getTokens(), 2u);
  EXPECT_EQ(arcsOf(*net, "t"), (std::vector<std::string>{"read 2 p", "post 1 q"}));
  // A constant is entered in the function registry as well, under its own name.
  EXPECT_NE(vesk::functions::fReg().lookUpFunction("N"), nullptr);
  EXPECT_NE(kelvor::constants::getConstantRegistry().lookUpConstant("r"), nullptr);
}

TEST(NetBuilder, ValueSetsCountOnTheAndlPathOnly) {
  // The key "all" selects the set named second, hence the second value of K, 5. The entry still
  // stands when the other path runs below, where it has no effect on L.
  kelvor::constants::getValueRegistry()["all"] = "second";
  const std::string text = "pn [n] { constants: valuesets[first:second] int K = [1 : 5]; places: p = K; }";
  {
    Functions f;
    auto net = readAndl(f, text);
    EXPECT_EQ(net->findPlaceByName("p")->getTokens(), 5u);
  }
  // The interchange path registers no value sets: the first value counts.
  vesk::functions::fReg().clear();
  auto inter = std::make_shared<vesk::andl::Net>();
  auto k = std::make_shared<vesk::andl::Constant>();
  k->name_ = "L";
  k->values_ = {"1", "5"};
  inter->constants_.push_back(k);
  inter->places_.push_back(std::make_shared<vesk::andl::Place>(vesk::andl::PlType::discrete, "q", "L", ""));
  Functions f;
  std::unique_ptr<PTNet> net(kelvor::ptnet::createFromCommonNetRepr(&f.parser, inter));
  EXPECT_EQ(net->findPlaceByName("q")->getTokens(), 1u);
}

TEST(NetBuilder, InterchangeNetTakesPlacesAndTransitionsOver) {
  Functions f;
  // A null representation gives an empty net rather than an error.
  std::unique_ptr<PTNet> empty(kelvor::ptnet::createFromCommonNetRepr(&f.parser, nullptr));
  EXPECT_EQ(empty->getNrPlaces(), 0u);

  auto inter = std::make_shared<vesk::andl::Net>();
  inter->name_ = "unfolded";
  auto p = std::make_shared<vesk::andl::Place>(vesk::andl::PlType::discrete, "P_1", "2", "");
  p->fixed_ = true;
  p->prefix_ = 1;
  inter->places_.push_back(p);
  // A null entry among the places is passed over, so the finished net has one place.
  inter->places_.push_back(nullptr);
  auto t = std::make_shared<vesk::andl::Transition>(vesk::andl::TrType::stochastic, "T_1");
  t->prefix_ = 1;
  t->function_ = "MassAction(1)";
  inter->transitions_.push_back(t);
  std::unique_ptr<PTNet> net(kelvor::ptnet::createFromCommonNetRepr(&f.parser, inter));
  EXPECT_EQ(net->getName(), "unfolded");
  ASSERT_EQ(net->getNrPlaces(), 1u);
  EXPECT_TRUE(net->getPlaces()[0]->isFixed());
  EXPECT_EQ(net->getPlaces()[0]->getPrefix(), 1u);
  EXPECT_EQ(net->getPlaces()[0]->getTokens(), 2u);
  ASSERT_EQ(net->getNrTrans(), 1u);
  EXPECT_EQ(net->getTrans()[0]->getFunction(), "MassAction(1)");
  EXPECT_EQ(net->getTrans()[0]->getPrefix(), 1u);
  // A transition without arcs has no list of incoming arcs at all: the lookup returns null, not an
  // empty container.
  EXPECT_EQ(net->getPreArcs(net->getTrans()[0]), nullptr);
}

TEST(NetBuilder, ValuesOutsideTheCountRangeAreRefused) {
  struct Case {
    const char* text;
    const char* expected;  // part of the message
  };
  // The limits are met from both sides. 65536*65536 is 4294967296, one more than the largest
  // count, and subtracting 1 gives that largest count. It is a valid weight alone, but adding the
  // second increase of 1 goes past the limit, and so does the equality, whose inhibitor arc needs
  // the value plus 1.
  const std::vector<Case> cases = {
      {"pn [n] { places: p = 1 - 2; }", "the value \"1-2\" of the place p in the file "},
      {"pn [n] { places: p = 1/0; }", "is inf, not a token count"},
      {"pn [n] { places: p = 65536*65536; }", "not a token count or weight from 0 to 4294967295"},
      {"pn [n] { places: p = 0;\ntransitions: t : : [p + 0-3]; }", "of the transition t in the file "},
      {"pn [n] { places: p = 0;\ntransitions: t : : [p + 65536*65536-1] & [p + 1]; }", "makes a sum past 4294967295"},
      {"pn [n] { places: p = 0;\ntransitions: t : [p = 65536*65536-1] : ; }", "makes a sum past 4294967295"},
      {"pn [n] { constants: int N = 65536*65536; }", "not a 32-bit integer"},
  };
  for (const Case& c : cases) {
    Functions f;
    TempDir dir;
    const std::string file = dir.file("bad.andl");
    kelvor::test::writeFile(file, c.text);
    // Only one stderr capture can be active at a time, so it is ended after each case, whether the
    // text was accepted or refused with a ParseExc.
    testing::internal::CaptureStderr();
    try {
      std::unique_ptr<PTNet> net(kelvor::ptnet::parseANDL(&f.parser, file));
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const vesk::exc::ParseExc& e) {
      EXPECT_NE(e.getMsg().find(c.expected), std::string::npos) << e.getMsg();
      EXPECT_NE(e.getMsg().find(file), std::string::npos) << e.getMsg();
    }
    testing::internal::GetCapturedStderr();
  }
  // The line of the offending declaration is named.
  Functions f;
  TempDir dir;
  const std::string file = dir.file("line.andl");
  kelvor::test::writeFile(file, "pn [n] {\nplaces:\n  p = 0;\n  q = -1;\n}");
  testing::internal::CaptureStderr();
  try {
    std::unique_ptr<PTNet> net(kelvor::ptnet::parseANDL(&f.parser, file));
    ADD_FAILURE();
  } catch (const vesk::exc::ParseExc& e) {
    EXPECT_NE(e.getMsg().find(" on the line 4"), std::string::npos) << e.getMsg();
  }
  testing::internal::GetCapturedStderr();
  // On the interchange path the net is named instead.
  auto inter = std::make_shared<vesk::andl::Net>();
  inter->name_ = "m";
  inter->places_.push_back(std::make_shared<vesk::andl::Place>(vesk::andl::PlType::discrete, "p", "-1", ""));
  // The same parser that served the refused file is used again here.
  EXPECT_THROW(kelvor::ptnet::createFromCommonNetRepr(&f.parser, inter), vesk::exc::ParseExc);
}

TEST(NetBuilder, MissingFileRaises) {
  Functions f;
  try {
    kelvor::ptnet::parseANDL(&f.parser, "/nonexistent/x.andl");
    FAIL();
  } catch (const vesk::exc::Exc& e) {
    // The message is compared as a whole and consists of a fixed text and the path as it was
    // passed in.
    EXPECT_EQ(e.getMsg(), "Could not open file /nonexistent/x.andl");
  }
}

// What the reader refuses while it reads, before any analysis could meet
// it: the message names the file (here F), the line and the element.
TEST(NetBuilder, RefusalsNameFileLineAndElement) {
  struct Case {
    std::string text;
    std::string message;  // empty: read without a refusal
  };
  const std::string net = "spn [n] { functions: f(x) = x + 1; constants: double k = 2; places: p = 1; q = 0; ";
  const auto rate = [&](const std::string& r) { return net + "transitions: t : [p >= 1] : [p - 1] : " + r + "; }"; };
  // Spaces are dropped from quoted expressions, so "2 +" is reported as "2+". Columns count from 1
  // and point at the last character of the unexpected word: "room" fills columns 3 to 6 and is
  // reported at column 6.
  const std::vector<Case> cases = {
      // An arc to a place the net does not have: a test, or an update alone.
      {"pn [n] { places: p = 0; transitions: t : : [r + 1]; }",
       "r: place not found! (the transition t in the file F on the line 1)\n"},
      {"pn [n] {\nplaces: p = 0;\ntransitions: t : [p >= 1] & [r >= 1] : ; }",
       "r: place not found! (the transition t in the file F on the line 3)\n"},
      // A ";" missing at the end of an entry: the next entry runs into it.
      {"pn [n] {\nplaces:\n  door = 0\n  room = 1;\n}",
       "ANDL: Parse error on the line 4 column 6 near \"room\" in the file F: a \";\" is missing after the marking "
       "of the place door on the line 3\n"},
      {"pn [n] { functions: f(x) = x + 1\n g(y) = y; }",
       "ANDL: Parse error on the line 2 column 2 near \"g\" in the file F: a \";\" is missing after the body of the "
       "function f on the line 1\n"},
      {"pn [n] { places: p = (1) q = 1; }",
       "ANDL: Parse error on the line 1 column 26 near \"q\" in the file F: a \";\" is missing after the marking of "
       "the place p on the line 1\n"},
      {"pn [n] { places: p = 2 +; }",
       "the value \"2+\" of the place p in the file F on the line 1 is no expression (Error when parsing function: "
       "'2+' at position 2)\n"},
      // Rates are parsed and their names resolved as they are read.
      {rate("k * p + f(q) + _SimStart"), ""},
      {rate("2 * r"),
       "the rate \"2*r\" of the transition t in the file F on the line 1 names r, which is no place, constant or "
       "function\n"},
      {rate("2 *"),
       "the rate \"2*\" of the transition t in the file F on the line 1 is no function (Error when parsing function: "
       "'2*' at position 2)\n"},
      {rate("sum(@{x.*}@)"),
       "the rate \"sum(@{x.*}@)\" of the transition t in the file F on the line 1 has a place pattern that matches "
       "no place\n"},
      {rate("sum(@{[pq]}@)"), ""},
      // Rates that differ only in the places they name are parsed once:
      // a name that is no place, or a word inside a number, still counts.
      {net + "transitions: t1 : : [p + 1] : k * p; t2 : : [q + 1] : k * q; t3 : : [p + 1] : k * r; }",
       "the rate \"k*r\" of the transition t3 in the file F on the line 1 names r, which is no place, constant or "
       "function\n"},
      {"spn [n] { places: p = 1; e5 = 1; p5 = 1; transitions: t1 : : [p + 1] : 2 * 1e5; t2 : : [p + 1] : 2 * 1p5; }",
       "the rate \"2*1p5\" of the transition t2 in the file F on the line 1 is no function (Error when parsing "
       "function: '2*1p5' at position 5)\n"},
      // A constant that function texts would read as a function or a number.
      {"spn [n] { constants: double prod = 2; places: p = 1; }",
       "prod is the name of a function: the constant prod in the file F on the line 1 needs another name\n"},
      {"spn [n] { constants: int oo = 2; }",
       "oo is a number in function texts: the constant oo in the file F on the line 1 needs another name\n"},
      {"spn [n] { constants: int d = 2; places: p = d; }", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Both registries outlive a parse. Without clearing them, f or k from an earlier case could
    // make a name resolve that this case does not declare, and the expected message would not
    // come.
    vesk::functions::fReg().clear();
    kelvor::constants::getConstantRegistry().clear();
    TempDir dir;
    const std::string file = dir.file("net.andl");
    kelvor::test::writeFile(file, c.text);
    Functions f;
    std::string message;
    try {
      // The temporary pointer frees an accepted net at once; only the message matters here.
      std::unique_ptr<PTNet>(kelvor::ptnet::parseANDL(&f.parser, file));
    } catch (const vesk::exc::ParseExc& e) {
      message = e.getMsg();
      // The path differs from run to run, so each occurrence is replaced by F before the
      // comparison. The loop ends because F does not contain the path.
      for (std::size_t at; (at = message.find(file)) != std::string::npos;) message.replace(at, file.size(), "F");
    }
    // An accepted text leaves the message empty, so this one comparison covers accepted and
    // refused cases alike.
    EXPECT_EQ(message, c.message);
  }
  // The last case leaves its constant registered, so the registries are emptied for the tests that
  // follow.
  vesk::functions::fReg().clear();
  kelvor::constants::getConstantRegistry().clear();
}

TEST(NetBuilderDeathTest, RepeatedTransitionsEndTheRun) {
  // There is no place q in the text, so if the arcs of the second t were made, the missing place
  // would come up. The pattern allows only the message about the repeated transition.
  auto run = [](const std::string& text) {
    // The exit check matches stderr only, so stdout is pointed at it and text written to either
    // one reaches the pattern.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    Functions f;
    readAndl(f, text);
  };
  // The second t ends the run before any of its arcs is made.
  EXPECT_EXIT(run("pn [n] { places: p = 0; transitions: t : : [p + 1]; t : : [q + 1]; }"), testing::ExitedWithCode(1),
              "^ttransition exists!$");
}

// Markings of many terms: the function texts they make are as long.
TEST(NetBuilder, LongMarkingsAreRead) {
  // Each text has 100000 terms and comes to 1. The difference is 100000 minus 99999 ones, which
  // holds only if it is grouped from the left. The alternating text starts at 2, subtracts 1 for
  // the 50000 odd steps and adds 1 for the 49999 even ones.
  std::string product = "1", difference = "100000", alternating = "2";
  for (int i = 1; i < 100000; ++i) {
    product += "*1";
    difference += "-1";
    alternating += i % 2 == 1 ? "-1" : "+1";
  }
  Functions f;
  auto net = readAndl(f, "pn [n] { places: p = " + product + "; q = " + difference + "; r = " + alternating + "; }");
  EXPECT_EQ(net->findPlaceById("p")->getTokens(), 1u);
  EXPECT_EQ(net->findPlaceById("q")->getTokens(), 1u);
  EXPECT_EQ(net->findPlaceById("r")->getTokens(), 1u);
}
