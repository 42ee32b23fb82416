/*
 * Runs the net checks over small nets written inline as ANDL text and compares what they print and
 * raise with exact strings. net() writes a body to a temporary file and parses it, driverChecks()
 * fills a manager with checks, and the manager's checkNet() runs them in the order added against
 * the net and its initial marking. A critical check that fails ends the run with an exception,
 * while a non-critical one prints its finding and lets the run go on. The last tests call single
 * checks directly or fill a manager by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analyser/net/andl_parser/AndlParser.h"
#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet_check/BasicSafetyCheck.h"
#include "analyser/net/ptnet_check/NPECSCheck.h"
#include "analyser/net/ptnet_check/NetChecks.h"
#include "analyser/net/ptnet_check/PTNetCheckManager.h"
#include "common/exc/Exc.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "support/TempDir.h"

using kelvor::ptnet::PTNet;
using kelvor::ptnet::PTNetBasicMarking;
using kelvor::ptnet::PTNetCheckManager;

namespace {

// An ANDL net from the body between the braces; empty for a net with nothing.
std::unique_ptr<PTNet> net(const std::string& body) {
  // This path skips the parser, so the "empty net" row does not depend on how an empty ANDL body
  // would be parsed.
  if (body.empty()) return std::make_unique<PTNet>("n");
  vesk::functions::SIMFunctionBuilder builder(vesk::functions::fReg());
  vesk::functions::BisonFunctionParser parser(builder);
  kelvor::test::TempDir dir;
  const std::string file = dir.file("net.andl");
  kelvor::test::writeFile(file, "pn [n] { " + body + " }");
  // parseANDL returns a plain pointer and the unique_ptr takes ownership of it.
  return std::unique_ptr<PTNet>(kelvor::ptnet::parseANDL(&parser, file));
}

// The checks in the order the driver adds them.
PTNetCheckManager driverChecks(bool zeroSuppressed) {
  using namespace kelvor::ptnet;
  PTNetCheckManager m;
  // true makes a check critical. The last two checks below get false, so a net with nothing
  // enabled or with dead transitions is reported but raises nothing.
  m.addCheck(std::make_shared<PlTrCheck>(true));
  m.addCheck(std::make_shared<TrWoPrePlCheck>(true));
  if (zeroSuppressed) m.addCheck(std::make_shared<BasicSafetyCheck>(true));
  // A null entry must leave no trace: the expected reports go straight on to the enabled check.
  m.addCheck(nullptr);
  m.addCheck(std::make_shared<AtLeastOneTrEnCheck>(false));
  m.addCheck(std::make_shared<NeverFireTrCheck>(false));
  return m;
}

const std::string plTr = "check if there are places and transitions\n";
const std::string woPre = "check if there are transitions without pre-places\n";
const std::string safety = "basic check if the net can be 1-bounded\n";
const std::string enabled = "check if at least one transition is enabled in m0\n";
const std::string never = "check if there are transitions that can never fire\n";

std::string failedOn(const std::string& desc) {
  // The constants above end with the newline that follows a description in the report; the
  // exception quotes the description inside one line, so that last character is cut off.
  return "Net check failed on the test:\n   \"" + desc.substr(0, desc.size() - 1) + "\".\n";
}

struct Case {
  const char* what;
  bool zeroSuppressed;
  std::string body;
  std::string report;     // the whole error stream
  std::string exception;  // message of the check exception, empty for none
};

}  // namespace

// The safety check stops at its first failing part: with p = 2 and q = 3 both places are listed, r
// = 1 is not, and the arcs of weight 2 go unmentioned. In the row on testing and producing, a
// tests p and adds to it without taking a token, so p could reach 2 and a is listed; ok takes the
// token from q before giving it back and passes.
TEST(NetChecks, DriverReports) {
  // p holds the one token t takes, so t is enabled in m0, and both arcs have weight 1, which lets
  // the same net pass with and without the safety check.
  const std::string good = "places: p = 1; q = 0; transitions: t : : [p - 1] & [q + 1] ; ";
  const std::string allOk = plTr + "ok\n" + woPre + "ok\n" + enabled + "ok\n" + never + "ok\n\n";
  // An inhibitor arc counts as a pre-place: t in "inhibitor inputs only" has no other input and
  // passes. dead needs p below 1 and at least 1 at once, dead2 needs p below 2 and at least 2, so
  // no marking enables either.
  const std::vector<Case> cases = {
      {"good net", false, good, allOk, ""},
      {"empty net", false, "", plTr + "The net has no places\nThe net has no transitions\n\n", failedOn(plTr)},
      {"places only", false, "places: p = 1;", plTr + "The net has no transitions\n\n", failedOn(plTr)},
      {"inhibitor inputs only", false, "places: p = 0; q = 0; transitions: t : [p < 1] : [q + 1] ; ", allOk, ""},
      {"transitions without inputs", false,
       "places: p = 1; transitions: a : : [p + 1] ; b : : [p - 1] ; c : : [p + 2] ; ",
       plTr + "ok\n" + woPre + "The net has transition(s) without pre-places:\na (a)\nc (c)\n\n", failedOn(woPre)},
      {"nothing enabled", false, "places: p = 0; q = 0; transitions: t : : [p - 1] & [q + 1] ; ",
       plTr + "ok\n" + woPre + "ok\n" + enabled +
           "warning: all transitions are not enabled in the initial marking!\n\n" + never + "ok\n\n",
       ""},
      {"never firing", false,
       "places: p = 1; transitions: live : : [p - 1] ; dead : [p < 1] : [p - 1] ; dead2 : [p < 2] : [p - 2] ; ",
       plTr + "ok\n" + woPre + "ok\n" + enabled + "ok\n" + never +
           "The net has transition(s) that can never fire:\ndead (dead)\ndead2 (dead2)\n\n\n",
       ""},
      {"safe net", true, good, plTr + "ok\n" + woPre + "ok\n" + safety + "ok\n" + enabled + "ok\n" + never + "ok\n\n",
       ""},
      {"two tokens stop before the arcs", true, "places: p = 2; q = 3; r = 1; transitions: t : : [p - 2] & [q + 2] ; ",
       plTr + "ok\n" + woPre + "ok\n" + safety +
           "The net has place(s) with more than one token in m0:\np (p)\nq (q)\n\n",
       failedOn(safety)},
      {"weight 2 into a place", true, "places: p = 1; q = 0; transitions: t : : [p - 1] & [q + 2] ; ",
       plTr + "ok\n" + woPre + "ok\n" + safety +
           "The net has tp-arc(s) with non-ordinary weights:\n\\arc{Arc_t_1}{\\from{t} \\to{q} \\weight{2}}\n\n",
       failedOn(safety)},
      {"inhibitor of weight 2", true, "places: p = 1; q = 0; transitions: t : [p < 2] : [q + 1] ; ",
       plTr + "ok\n" + woPre + "ok\n" + safety +
           "The net has pt-arc(s) with non-ordinary weights:\n"
           "\\arc{Arc_t_0}{\\from{p} \\to{t} \\weight{2} \\type{inhibitor}}\n\n",
       failedOn(safety)},
      {"testing and producing on one place, every transition listed", true,
       "places: p = 1; q = 1; transitions: a : [p >= 1] : [p + 1] ; ok : : [q - 1] & [q + 1] ; "
       "b : [q >= 1] & [p >= 1] : [q + 1] & [p + 1] ; ",
       plTr + "ok\n" + woPre + "ok\n" + safety +
           "The net has bad arcs between transition\na (a)\nand place(s):\np (p)\n"
           "The net has bad arcs between transition\nb (b)\nand place(s):\np (p)\nq (q)\n\n",
       failedOn(safety)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto n = net(c.body);
    PTNetBasicMarking m0(*n);
    const PTNetCheckManager checks = driverChecks(c.zeroSuppressed);
    std::string caught;
    // gtest allows one stderr capture at a time. It is closed after the try block, which is
    // reached with or without the check exception, so the next case can open its own.
    testing::internal::CaptureStderr();
    try {
      checks.checkNet(*n, m0);
    } catch (const vesk::exc::CheckNetExc& e) {
      caught = e.getMsg();
      // what() may hold more than the message, so it is only searched; getMsg() is compared
      // exactly below.
      EXPECT_NE(std::string(e.what()).find("Net check exception: " + caught), std::string::npos) << e.what();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
    EXPECT_EQ(caught, c.exception);
  }
}

// A reset arc (weight 0) demands and adds nothing the safety parts look at;
// the parts also run on their own after a call has set net and marking.
TEST(NetChecks, SafetyPassesResetArcs) {
  auto n = net("places: p = 1; transitions: t : : [p = 0] ; ");  // reset, weight 0
  PTNetBasicMarking m0(*n);
  kelvor::ptnet::BasicSafetyCheck check(true);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(check.checkNet(*n, m0));
  EXPECT_TRUE(check.checkM0());
  EXPECT_TRUE(check.checkPTArcsWeigts());
  // A passing check writes nothing itself; the "ok" lines in the other tests appear when the
  // manager runs it.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(check.isCritical());
  check.setCritical(false);
  EXPECT_FALSE(check.isCritical());
}

TEST(NetChecks, NonCriticalFailureLetsLaterChecksRun) {
  auto n = net("places: p = 1; transitions: a : : [p + 1] ; ");
  PTNetBasicMarking m0(*n);
  PTNetCheckManager m;
  m.addCheck(std::make_shared<kelvor::ptnet::TrWoPrePlCheck>(false));
  m.addCheck(std::make_shared<kelvor::ptnet::PlTrCheck>(true));
  testing::internal::CaptureStderr();
  // There is no try block here, so an exception from the failing first check would fail the test.
  // The report must hold the finding for a and then the result of the second check.
  m.checkNet(*n, m0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            woPre + "The net has transition(s) without pre-places:\na (a)\n\n" + plTr + "ok\n\n");
}

// t2's arc from a opens a set of its own; its arc from b then joins t2 to
// t1's set and the two merge. The inhibitor arc of t3 makes no set.
TEST(NetChecks, ConflictSetsAreCountedAndPure) {
  auto n =
      net("places: b = 1; a = 1; q = 0; transitions: t1 : : [b - 1] ; t2 : : [a - 1] & [b - 1] ; "
          "t3 : [q < 1] : [q + 1] ; ");
  PTNetBasicMarking m0(*n);
  kelvor::ptnet::NPECSCheck check(false);
  // Unlike the descriptions above, this one has no trailing newline.
  EXPECT_EQ(check.getDesc(), "check if there are conflicts between transitions with different priority");
  testing::internal::CaptureStdout();
  EXPECT_TRUE(check.checkNet(*n, m0));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "number of extended conflict sets 1\n");
  // The check stores its sets in the net. The merged set holds t1 and t2 with places b and a; q
  // and t3 are in no set.
  ASSERT_EQ(n->getEcs().size(), 1u);
  EXPECT_EQ(n->getEcs()[0].getNrTrans(), 2u);
  EXPECT_EQ(n->getEcs()[0].getPlaces().size(), 2u);
}
