#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "TestNets.h"
#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet_order/AutoPlOrder.h"
#include "analyser/net/ptnet_order/EventSpan.h"
#include "analyser/net/ptnet_order/ForceOrder.h"
#include "analyser/net/ptnet_order/QuelmWeight.h"
#include "analyser/net/ptnet_order/SimplePlOrders.h"
#include "analyser/net/ptnet_order/SpanningTreeOrder.h"
#include "analyser/net/ptnet_order/TransOrders.h"
#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"
#include "common/exc/Exc.h"

using namespace kelvor::ptnet;
using kelvor::test::Names;
using kelvor::test::namesOf;
using kelvor::test::TestNet;

namespace {

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t k = text.find(what); k != std::string::npos; k = text.find(what, k + 1)) ++n;
  return n;
}

// Two loops whose places are read in an interleaved order.
void interleaved(TestNet& n) {
  for (const char* p : {"a0", "b0", "a1", "b1", "a2", "b2"}) n.place(p, 1);
  for (const char* t : {"ta", "ua", "va", "tb", "ub", "vb"}) n.trans(t);
  for (const char* x : {"a", "b"}) {
    const std::string s(x);
    n.pt(s + "0", "t" + s);
    n.tp("t" + s, s + "1");
    n.pt(s + "1", "u" + s);
    n.tp("u" + s, s + "2");
    n.pt(s + "2", "v" + s);
    n.tp("v" + s, s + "0");
  }
}

// A chain p0 -> t0 -> p1 -> ... -> p7 whose places are read scrambled.
void scrambledChain(TestNet& n) {
  for (int i : {0, 4, 1, 5, 2, 6, 3, 7}) n.place("p" + std::to_string(i), i == 0 ? 1 : 0);
  for (int i = 0; i < 7; ++i) {
    const std::string t = "t" + std::to_string(i);
    n.trans(t);
    n.pt("p" + std::to_string(i), t);
    n.tp(t, "p" + std::to_string(i + 1));
  }
}

}  // namespace

TEST(AutoPlOrder, PicksTheSmallestWeightedSpan) {
  TestNet n;
  scrambledChain(n);
  PTNetBasicMarking m0(n.net());
  // The spans of the plain order and the candidates, measured alone.
  std::vector<double> spans;
  testing::internal::CaptureStdout();
  spans.push_back(calcWeightedEventSpan(n.net(), *genPlainPlOrder(n.net())));
  {
    genForceOrder force;
    force(n.net(), false);
    spans.push_back(calcWeightedEventSpan(n.net(), *force.placeOrdering));
  }
  spans.push_back(calcWeightedEventSpan(n.net(), *genSpanningTreePlOrder(n.net(), m0)));
  spans.push_back(calcWeightedEventSpan(n.net(), *genQuelmPlOrder(n.net())));
  spans.push_back(calcWeightedEventSpan(n.net(), *genQuelmPlOrder2(n.net(), m0)));
  testing::internal::GetCapturedStdout();

  testing::internal::CaptureStdout();
  auto chosen = genAutoPlOrder(n.net(), m0);
  const std::string out = testing::internal::GetCapturedStdout();

  const double best = *std::min_element(spans.begin(), spans.end());
  EXPECT_LT(best, spans[0]);
  testing::internal::CaptureStdout();
  EXPECT_DOUBLE_EQ(calcWeightedEventSpan(n.net(), *chosen), best);
  testing::internal::GetCapturedStdout();

  // Five tables; the lines holding one number are the plain span and then
  // the four candidate spans in task order, whatever order the tasks ran in.
  EXPECT_EQ(count(out, "\nweighted event span\n"), 5u);
  std::vector<std::string> numberLines, expected;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line.find(',') == std::string::npos && line != "weighted event span")
      numberLines.push_back(line);
  for (double s : spans) {
    std::ostringstream text;
    text << s;
    expected.push_back(text.str());
  }
  EXPECT_EQ(numberLines, expected);
  EXPECT_NE(out.find("\n\n" + expected[0] + "\n"), std::string::npos);
}

TEST(AutoPlOrder, PlainOrderStaysOnTiesAndWithoutTransitions) {
  // A single transition over all places: every order has the span of the
  // plain one, which therefore stays.
  TestNet n;
  n.places("p", 3);
  n.trans("t");
  n.pt("p2", "t");
  n.pt("p0", "t");
  n.tp("t", "p1");
  PTNetBasicMarking m0(n.net());
  testing::internal::CaptureStdout();
  EXPECT_EQ(namesOf(*genAutoPlOrder(n.net(), m0)), (Names{"p0", "p1", "p2"}));
  testing::internal::GetCapturedStdout();

  TestNet none;
  none.places("p", 3);
  PTNetBasicMarking m1(none.net());
  testing::internal::CaptureStdout();
  EXPECT_EQ(namesOf(*genAutoPlOrder(none.net(), m1)), (Names{"p0", "p1", "p2"}));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(count(out, "0,nan,nan,nan,nan\n"), 5u);
  EXPECT_EQ(count(out, "nan\n"), 5u * 3 + 5);
}

TEST(AutoPlOrder, ExceptionInsideATaskReachesTheCaller) {
  // The Quelm tasks read Porder-numeric; registered with the wrong type it
  // makes them throw on their threads.
  kelvor::options::OptionsRegistry registry;
  kelvor::options::BasicOption<int> wrong("Porder-numeric", "wrong type", 1, "");
  registry.registerOption(&wrong);
  kelvor::options::oReg(&registry);
  TestNet n;
  interleaved(n);
  PTNetBasicMarking m0(n.net());
  testing::internal::CaptureStdout();
  EXPECT_THROW(genAutoPlOrder(n.net(), m0), vesk::exc::Exc);
  testing::internal::GetCapturedStdout();
}

TEST(PlOrderUsingTro, Examples) {
  // Chain p0 -> t0 -> p1 -> t1 -> p2 plus a place no transition touches.
  TestNet n;
  n.places("p", 3);
  n.place("x");
  n.place("y");
  n.trans("t0");
  n.trans("t1");
  n.pt("p0", "t0");
  n.tp("t0", "p1");
  n.pt("p1", "t1");
  n.tp("t1", "p2");
  auto byPlain = genPlOrderUsingTro(n.net(), *genPlainTrOrder(n.net()));
  EXPECT_EQ(namesOf(*byPlain), (Names{"y", "x", "p2", "p1", "p0"}));
  auto reversed = genPlainTrOrder(n.net());
  reversed->reverseOrdering();
  EXPECT_EQ(namesOf(*genPlOrderUsingTro(n.net(), *reversed)), (Names{"y", "x", "p0", "p2", "p1"}));

  TestNet none;
  none.places("p", 3);
  EXPECT_EQ(namesOf(*genPlOrderUsingTro(none.net(), *genPlainTrOrder(none.net()))), (Names{"p2", "p1", "p0"}));
}
