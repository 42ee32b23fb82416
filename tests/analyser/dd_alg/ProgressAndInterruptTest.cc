#include <gtest/gtest.h>

#include <iostream>
#include <streambuf>

#include "Algorithms.h"
#include "common/exc/Interrupt.h"
#include "common/idd/Diff.h"
#include "common/idd/StateNr.h"

using namespace kelvor::test;
using vesk::idd::Idd;

namespace {

TestNet counter(uint32_t bound) {
  TestNet n;
  n.place("p");
  n.trans("inc").in("p", "inc", bound, PTArc::inhibitorArc).out("inc", "p");
  n.setUp();
  return n;
}

// Raises the interrupt flag once the error stream has taken `after`
// characters, as a Ctrl-C in the middle of a search would.
class InterruptingBuf : public std::streambuf {
 public:
  explicit InterruptingBuf(size_t after) : after_(after) {}
  std::string text;

 protected:
  int overflow(int c) override {
    if (c != EOF) text.push_back(static_cast<char>(c));
    if (text.size() >= after_) PROG_WAS_INTERRUPTED = true;
    return c;
  }

 private:
  size_t after_;
};

}  // namespace

TEST(Progress, BreadthFirstAndChainingOutput) {
  // Values 0 .. 11: eleven iterations that grow the set and one that does not.
  TestNet n = counter(11);
  IddNetDD netDD(*n.net, *n.plOrder, *n.trOrder, noBuilder(), true);
  for (const char* a : {"bfs", "chain"}) {
    auto alg = makeAlgo(a, netDD, 10);
    testing::internal::CaptureStderr();
    const Idd r = alg->fwdReach(n.m0());
    const std::string out = testing::internal::GetCapturedStderr();
    // One transition: chaining needs as many iterations as breadth-first search.
    EXPECT_EQ(out, ".........10 1..") << a;
    EXPECT_EQ(vesk::idd::getStateNr(r).toString(false), "12") << a;
  }
  auto every = makeAlgo("bfs", netDD, 1);
  testing::internal::CaptureStderr();
  every->fwdReach(Idd());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "1 0");
  auto tenth = makeAlgo("bfs", netDD, 10);
  testing::internal::CaptureStderr();
  tenth->fwdReach(Idd());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), ".");
}

TEST(Progress, ZeroIntervalIsRejected) {
  TestNet n = counter(2);
  IddNetDD netDD(*n.net, *n.plOrder, *n.trOrder, noBuilder(), true);
  for (const char* a : kAlgorithms) EXPECT_THROW(makeAlgo(a, netDD, 0), vesk::exc::Exc) << a;
}

TEST(Interrupt, ForwardSearchLeavesItsLastSet) {
  // inc counts p up, mv moves tokens on to q: no algorithm ends in one step.
  TestNet n;
  n.place("p").place("q");
  n.trans("inc").in("p", "inc", 50, PTArc::inhibitorArc).out("inc", "p");
  n.trans("mv").in("p", "mv").in("q", "mv", 50, PTArc::inhibitorArc).out("mv", "q");
  n.setUp();
  IddNetDD netDD(*n.net, *n.plOrder, *n.trOrder, noBuilder(), true);
  const Idd m0 = n.m0();
  const Idd rs = n.asDD(n.explicitStates());
  for (const char* a : kAlgorithms) {
    PROG_WAS_INTERRUPTED = false;
    netDD.setLastComputed(Idd());
    testing::internal::CaptureStderr();
    auto alg = makeAlgo(a, netDD, 1);
    testing::internal::GetCapturedStderr();
    InterruptingBuf buf(2);
    std::streambuf* saved = std::cerr.rdbuf(&buf);
    EXPECT_THROW(alg->fwdReach(m0), vesk::exc::InterruptExc) << a;
    std::cerr.rdbuf(saved);
    const Idd last = netDD.getLastComputed();
    // More than the start, less than everything, never outside.
    EXPECT_TRUE(vesk::idd::empty(vesk::idd::diff(m0, last))) << a;
    EXPECT_FALSE(vesk::idd::equal(last, m0)) << a;
    EXPECT_FALSE(vesk::idd::equal(last, rs)) << a;
    EXPECT_TRUE(vesk::idd::empty(vesk::idd::diff(last, rs))) << a;
    if (std::string(a) == "bfs") {
      EXPECT_EQ(vesk::idd::getStateNr(last).toString(false), "2") << a;
    }
  }
  PROG_WAS_INTERRUPTED = false;
}

TEST(Interrupt, LimitedSearchLeavesNothing) {
  TestNet n = counter(5);
  IddNetDD netDD(*n.net, *n.plOrder, *n.trOrder, noBuilder(), true);
  const Idd rs = n.asDD(n.explicitStates());
  testing::internal::CaptureStderr();
  for (const char* a : kAlgorithms) {
    auto alg = makeAlgo(a, netDD, 1);
    PROG_WAS_INTERRUPTED = true;
    EXPECT_THROW(alg->limFwdReach(n.m0(), rs), vesk::exc::InterruptExc) << a;
    PROG_WAS_INTERRUPTED = false;
    EXPECT_TRUE(vesk::idd::empty(netDD.getLastComputed())) << a;
  }
  testing::internal::GetCapturedStderr();
}

TEST(Interrupt, FullNodeTableLeavesTheLastSet) {
  // Too few nodes for the whole set: the package gives up after its one
  // collection, and the search keeps what it had.
  TestNet n;
  for (int i = 0; i < 12; ++i) n.place("p" + std::to_string(i), i == 0 ? 1 : 0);
  for (int i = 0; i < 12; ++i) {
    const std::string t = "t" + std::to_string(i);
    n.trans(t).in("p" + std::to_string(i), t).out(t, "p" + std::to_string((i + 1) % 12));
    n.trans(t + "x").in("p" + std::to_string(i), t + "x", 3, PTArc::inhibitorArc).out(t + "x", "p" + std::to_string(i));
  }
  n.setUp(60);
  IddNetDD netDD(*n.net, *n.plOrder, *n.trOrder, noBuilder(), true);
  const Idd m0 = n.m0();
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  auto alg = makeAlgo("bfs", netDD, 10);
  EXPECT_THROW(alg->fwdReach(m0), vesk::exc::NoFreeDDNodesExc);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(vesk::idd::empty(netDD.getLastComputed()));
  EXPECT_TRUE(vesk::idd::empty(vesk::idd::diff(m0, netDD.getLastComputed())));
}
