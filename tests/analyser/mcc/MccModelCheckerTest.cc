/*
 * Checks the answers of the model checker from the XML down to the printed result lines, for
 * interval and zero-suppressed diagrams alike. Most tests hand a property set to answer(), or read
 * the lists first and pass them to check(), and then reduce the report to its result lines with
 * results(). Others build a checker by hand, or call computePlacesBounds and the time budget
 * functions directly. The place bounds pass through the function registry: the reader enters a
 * name, computePlacesBounds sets its value, and the checker reads it. The clock source,
 * TIME_TO_RUN and PROG_WAS_INTERRUPTED are state outside the checker that these tests set or look
 * at.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <sstream>

#include "MccWorld.h"
#include "analyser/mcc/ContestBudget.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "common/exc/MonotonicClock.h"
#include "common/idd/MaxState.h"

using namespace kelvor::test;

namespace {

// p -> q -> r, two tokens on r go back to p, two on q end in d (a
// deadlock). Reachable: p + q + r + 2d = 2, seven markings.
const char* kNet =
    "pn [cd] {\nplaces:\n  p = 2; q = 0; r = 0; d = 0;\ntransitions:\n"
    "  t1 : [p >= 1] : [p - 1] & [q + 1];\n"
    "  t2 : [q >= 1] : [q - 1] & [r + 1];\n"
    "  back : [r >= 2] : [r - 2] & [p + 2];\n"
    "  kill : [q >= 2] : [q - 2] & [d + 1];\n}\n";

// Two processes in mutual exclusion, 1-safe; "stop" ends in a dead
// marking, "spare" is never marked. Reachable: {idle1 idle2 mutex},
// {crit1 idle2}, {idle1 crit2}, {done}.
const char* kMutexNet =
    "pn [mutex] {\nplaces:\n  idle1 = 1; idle2 = 1; crit1 = 0; crit2 = 0; mutex = 1; done = 0; spare = 0;\n"
    "transitions:\n"
    "  enter1 : [idle1 >= 1] & [mutex >= 1] : [idle1 - 1] & [mutex - 1] & [crit1 + 1];\n"
    "  leave1 : [crit1 >= 1] : [crit1 - 1] & [idle1 + 1] & [mutex + 1];\n"
    "  enter2 : [idle2 >= 1] & [mutex >= 1] : [idle2 - 1] & [mutex - 1] & [crit2 + 1];\n"
    "  leave2 : [crit2 >= 1] : [crit2 - 1] & [idle2 + 1] & [mutex + 1];\n"
    "  stop : [idle1 >= 1] & [idle2 >= 1] & [mutex >= 1] : [idle1 - 1] & [idle2 - 1] & [mutex - 1] & [done + 1];\n}\n";

// Begins with a blank, so that results() can cut it off as one piece from the end of a line.
const std::string kTech = " TECHNIQUES SEQUENTIAL_PROCESSING DECISION_DIAGRAMS UNFOLDING_TO_PT";

std::string tokens(const std::string& places) {
  std::string s = "<tokens-count>";
  std::istringstream in(places);
  std::string p;
  while (in >> p) s += "<place>" + p + "</place>";
  return s + "</tokens-count>";
}
// Several places in one element ask for the largest sum within one marking, which can be less than
// the sum of their single bounds.
std::string bound(const std::string& places) {
  std::string s = "<place-bound>";
  std::istringstream in(places);
  std::string p;
  while (in >> p) s += "<place>" + p + "</place>";
  return s + "</place-bound>";
}
std::string constant(int c) { return "<integer-constant>" + std::to_string(c) + "</integer-constant>"; }
std::string le(const std::string& a, const std::string& b) { return "<integer-le>" + a + b + "</integer-le>"; }
std::string fireable(const std::string& t) { return "<is-fireable><transition>" + t + "</transition></is-fireable>"; }
std::string ef(const std::string& f) { return "<exists-path><finally>" + f + "</finally></exists-path>"; }
std::string ag(const std::string& f) { return "<all-paths><globally>" + f + "</globally></all-paths>"; }
std::string eg(const std::string& f) { return "<exists-path><globally>" + f + "</globally></exists-path>"; }

// The result lines in the order printed, without their techniques.
std::vector<std::string> results(const std::string& out) {
  std::vector<std::string> lines;
  // The first group is lazy and gives way to the techniques where a line has them. "TRUE " keeps
  // the blank printed after a verdict, while a bound such as "2" has none. The match takes the
  // closing newline too; the blank line after each result leaves the newline that the next match
  // needs.
  const std::regex line("\nFORMULA ([^\n]*?)(" + kTech + ")?\n");
  // The iterator keeps a pointer to the expression, so that has to be a named object that outlives
  // the loop.
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
    lines.push_back((*it)[1].str());
  return lines;
}

}  // namespace

TEST(MccModelChecker, VerdictsOfEveryPropertyKind) {
  MccWorld w(kNet);
  testing::internal::CaptureStderr();
  // The expected values follow from p + q + r + 2d = 2. "invariant" fails at the start, where p
  // alone is 2. "stay" holds on the cycle through p, q and r, which never fires kill. "bound-qd"
  // is 2, reached with q = 2 and d = 0, because d = 1 leaves q empty; "sum" adds two separate
  // bounds, 2 + 1 = 3, though no marking has both. "difference" is 1 - 5 = -4: a result may be
  // negative.
  const std::string out = w.answer(propertySet(
      property("dead-reachable", ef("<deadlock/>")) + property("never-dead", ag("<negation><deadlock/></negation>")) +
      property("kill-now", fireable("kill")) + property("kill-later", ef(fireable("kill"))) +
      property("d-at-most-1", ag(le(tokens("d"), constant(1)))) +
      property("invariant", ag(le(tokens("p q r"), constant(1)))) +
      property("until", "<all-paths><until><before>" + le(constant(1), tokens("p")) + "</before><reach>" +
                            le(constant(1), tokens("q")) + "</reach></until></all-paths>") +
      property("next", "<exists-path><next>" + le(constant(1), tokens("q")) + "</next></exists-path>") +
      property("stay", eg(le(tokens("d"), constant(0)))) + property("bound-p", bound("p")) +
      property("bound-d", bound("d")) + property("bound-pq", bound("p q")) + property("bound-qd", bound("q d")) +
      property("sum", "<integer-sum>" + bound("p") + bound("d") + "</integer-sum>") +
      property("difference", "<integer-difference>" + bound("d") + constant(5) + "</integer-difference>") +
      property("tokens", tokens("p"))));
  const std::string err = testing::internal::GetCapturedStderr();
  // Ordered by the names each property holds, then by file order.
  EXPECT_EQ(results(out),
            (std::vector<std::string>{"dead-reachable TRUE ", "never-dead FALSE ", "kill-now FALSE ",
                                      "kill-later TRUE ", "d-at-most-1 TRUE ", "next TRUE ", "stay TRUE ", "bound-p 2",
                                      "bound-d 1", "difference -4", "tokens CANNOT_COMPUTE", "until TRUE ",
                                      "bound-pq 2", "bound-qd 2", "sum 3", "invariant FALSE "}));
  // A bare token count varies from marking to marking, so "tokens" ends with this message and a
  // CANNOT_COMPUTE line, while the properties after it are still answered.
  EXPECT_NE(err.find("is not a Value"), std::string::npos) << err;
}

// The zero-suppressed variant answers as the interval one: comparisons
// reduce to the marked bits, the false atom is the boolean one, bounds are
// one bit per place or a masked sum.
TEST(MccModelChecker, ZbddVerdictsAgreeWithTheIntervalVariant) {
  // True at the start, where enter1 can fire and marks crit1.
  const std::string ex = "<exists-path><next>" + le(constant(1), tokens("crit1")) + "</next></exists-path>";
  // Three transitions are enabled at the start, enter1, enter2 and stop, and all of them take the
  // mutex token.
  const std::string ax = "<all-paths><next>" + le(tokens("mutex"), constant(0)) + "</next></all-paths>";
  // The path is enter2 from the start: idle1 is marked before it, crit2 after it.
  const std::string until = "<exists-path><until><before>" + le(constant(1), tokens("idle1")) + "</before><reach>" +
                            le(constant(1), tokens("crit2")) + "</reach></until></exists-path>";
  // Traced on the four markings: crit1 and crit2 are never marked together, so their joint bound
  // is 1; crit1 with idle2 gives 2, and the start has idle1, idle2 and mutex, which gives 3. "sum"
  // adds the bounds of crit1 and done, 1 + 1, although they come from different markings.
  // "eg-mutex" fails because every first step takes the mutex. "stuck" holds because done is a
  // dead marking, where the path ends with done still marked.
  const std::string xml = propertySet(
      property("dead-reachable", ef("<deadlock/>")) + property("never-dead", ag("<negation><deadlock/></negation>")) +
      property("none", "<is-fireable></is-fireable>") +
      property("not-none", "<negation><is-fireable></is-fireable></negation>") +
      property("stop-now", fireable("stop")) + property("leave-now", fireable("leave1")) +
      property("exclusive", ag(le(tokens("crit1 crit2"), constant(1)))) +
      property("crit-le", ag(le(tokens("crit1"), tokens("crit2")))) +
      property("two-tokens", ef(le(constant(2), tokens("crit1")))) +
      property("spare-empty", ag(le(tokens("spare"), constant(0)))) + property("until", until) + property("next", ex) +
      property("ax", ax) + property("stay", eg(le(tokens("done"), constant(0)))) +
      property("stuck", ef(eg(le(constant(1), tokens("done"))))) +
      property("eg-mutex", eg(le(constant(1), tokens("mutex")))) + property("bound-crit1", bound("crit1")) +
      property("bound-spare", bound("spare")) + property("bound-crits", bound("crit1 crit2")) +
      property("bound-idle", bound("idle1 idle2 mutex")) + property("bound-mixed", bound("crit1 idle2")) +
      property("sum", "<integer-sum>" + bound("crit1") + bound("done") + "</integer-sum>") +
      property("difference", "<integer-difference>" + bound("crit1") + constant(5) + "</integer-difference>") +
      property("tokens", tokens("crit1")));
  // By the number of names, then by file order.
  const std::vector<std::string> expected{"dead-reachable TRUE ",
                                          "never-dead FALSE ",
                                          "none FALSE ",
                                          "not-none TRUE ",
                                          "stop-now TRUE ",
                                          "leave-now FALSE ",
                                          "two-tokens FALSE ",
                                          "spare-empty TRUE ",
                                          "next TRUE ",
                                          "ax TRUE ",
                                          "stay TRUE ",
                                          "stuck TRUE ",
                                          "eg-mutex FALSE ",
                                          "bound-crit1 1",
                                          "bound-spare 0",
                                          "difference -4",
                                          "tokens CANNOT_COMPUTE",
                                          "exclusive TRUE ",
                                          "crit-le FALSE ",
                                          "until TRUE ",
                                          "bound-crits 1",
                                          "bound-mixed 2",
                                          "sum 2",
                                          "bound-idle 3"};
  testing::internal::CaptureStderr();
  // The world is a temporary and is gone before the interval world is built further down.
  const std::string zbdd = ZbddMccWorld(kMutexNet).answer(xml);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(results(zbdd), expected);
  EXPECT_NE(err.find("is not a Value"), std::string::npos) << err;
  testing::internal::CaptureStderr();
  const std::string idd = MccWorld(kMutexNet).answer(xml);
  testing::internal::GetCapturedStderr();
  // Both variants are held against the same list, so they agree with each other as well as with
  // the hand-made answers.
  EXPECT_EQ(results(idd), expected);
}

// As deep as the readers let a formula be: nesting up to the XML reader's
// stack and the longest "is-fireable" list, answered in both variants.
TEST(MccModelChecker, TheDeepestFormulasReadAreAnswered) {
  std::string stops;
  // 10000 is the longest list the reader accepts; it becomes a disjunction with one level for each
  // transition.
  for (int i = 0; i < 10000; ++i) stops += "<transition>stop</transition>";
  std::string f = ef("<is-fireable>" + stops + "</is-fireable>");
  // An even number of negations, so the verdict of the inner formula stays: stop is enabled at the
  // start, hence TRUE. An odd number would turn it round.
  for (int i = 0; i < 1598; ++i) f = "<negation>" + f + "</negation>";
  const std::string xml = propertySet(property("deep", f));
  EXPECT_EQ(results(ZbddMccWorld(kMutexNet).answer(xml)), (std::vector<std::string>{"deep TRUE "}));
  EXPECT_EQ(results(MccWorld(kMutexNet).answer(xml)), (std::vector<std::string>{"deep TRUE "}));
}

TEST(MccModelChecker, ExactResultLines) {
  MccWorld w(kNet);
  testing::internal::CaptureStderr();
  const std::string out = w.answer(propertySet(property("T-1", ef("<deadlock/>")) + property("F-2", fireable("kill")) +
                                               property("UB-3", bound("q")) + property("X-4", tokens("q"))));
  testing::internal::GetCapturedStderr();
  // There are two blanks before TECHNIQUES after a verdict, one belonging to the verdict and one
  // to the techniques; a bound, as in UB-3 below, has just one.
  EXPECT_NE(out.find("-> the formula is TRUE\n\nFORMULA T-1 TRUE  TECHNIQUES SEQUENTIAL_PROCESSING "
                     "DECISION_DIAGRAMS UNFOLDING_TO_PT\n\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("-> the formula is FALSE\n\nFORMULA F-2 FALSE  TECHNIQUES SEQUENTIAL_PROCESSING "
                     "DECISION_DIAGRAMS UNFOLDING_TO_PT\n\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("-> the formula is 2\n\nFORMULA UB-3 2 TECHNIQUES SEQUENTIAL_PROCESSING "
                     "DECISION_DIAGRAMS UNFOLDING_TO_PT\n\n"),
            std::string::npos)
      << out;
  // A property without an answer gets no techniques.
  EXPECT_NE(out.find("\nFORMULA X-4 CANNOT_COMPUTE\n\n"), std::string::npos) << out;
  // rfind with position 0 tests how the report begins: T-1 holds no name, so it is checked first.
  EXPECT_EQ(out.rfind("checking: EF [DEADLOCK]\nnormalized: ", 0), 0u) << out;
  // The time differs from run to run, so just its label is looked for.
  EXPECT_NE(out.find("\nMC time: "), std::string::npos);
}

TEST(MccModelChecker, BoundNotComputedIsNoAnswer) {
  MccWorld w(kNet);
  FormulaList formulas;
  IdList ids;
  w.read(propertySet(property("UB", bound("p"))), formulas, ids);
  // The checker is put together by hand, and computePlacesBounds is not called, so place_bound(p)
  // still has the value the reader entered. The setup stays in scope as long as the checker that
  // was given its algorithm.
  kelvor::ctl::CtlStepSetup<IddNetDD> setup(*saturation(), *w.net, *w.plOrder, *w.trOrder, w.builder, 10, w.rs);
  std::ostringstream out;
  kelvor::mcc::IddMccModelChecker checker(w.m0, w.rs, setup.algorithm(), out, std::chrono::steady_clock::now());
  testing::internal::CaptureStderr();
  checker.check(formulas, ids);
  const std::string err = testing::internal::GetCapturedStderr();
  // The reader's 0 must not be printed as if it were the bound, which is 2 for p in this net.
  EXPECT_EQ(results(out.str()), (std::vector<std::string>{"UB CANNOT_COMPUTE"}));
  EXPECT_NE(err.find("place_bound(p) has not been computed"), std::string::npos) << err;
}

TEST(MccModelChecker, ListsOfDifferentLengthAreRefused) {
  MccWorld w(kNet);
  // Formulas and ids are matched by position, so a second formula would have no name to be
  // answered under.
  FormulaList formulas{F::create(true), F::create(false)};
  IdList ids{"only-one"};
  EXPECT_THROW(w.check(formulas, ids), vesk::exc::Exc);
}

TEST(PlaceBounds, SingleAndSummedBoundsAndOtherEntriesLeftAlone) {
  // Up to 3 tokens move between a and b; c holds 5 for ever.
  MccWorld w(
      "pn [b] {\nplaces:\n  a = 3; b = 0; c = 5;\ntransitions:\n"
      "  ab : [a >= 1] : [a - 1] & [b + 1];\n  ba : [b >= 1] : [b - 1] & [a + 1];\n}\n");
  auto& reg = vesk::functions::fReg();
  // The names are entered directly, without the reader. Two of them are no requests:
  // "place_bound()" names no place, and "other(a)" has another prefix. Both have to keep their 0.
  for (const char* name : {"place_bound(a)", "place_bound(a,b)", "place_bound(b,c,b)", "place_bound()", "other(a)"})
    reg.registerFunction(name, w.builder.createConstantFunction(0));
  kelvor::mcc::computePlacesBounds(w.rs, w.builder);
  // The result of the lookup is used unchecked, so ask just for names that are registered above.
  auto value = [&](const char* name) { return reg.lookUpFunction(name)->function()->getValue(); };
  EXPECT_EQ(value("place_bound(a)"), 3);
  // Less than the sum of the two maxima: a + b is always 3.
  EXPECT_EQ(value("place_bound(a,b)"), 3);
  // A place listed twice counts once: the bound is 3 for b plus 5 for c, which is 8, not 11.
  EXPECT_EQ(value("place_bound(b,c,b)"), 8);
  EXPECT_EQ(value("place_bound()"), 0);
  EXPECT_EQ(value("other(a)"), 0);
  EXPECT_TRUE(kelvor::mcc::placeBoundComputed("place_bound(a,b)"));
  // An entry that names no place does not count as computed, so its 0 cannot pass for a bound.
  EXPECT_FALSE(kelvor::mcc::placeBoundComputed("place_bound()"));

  // zz is no place of the net. This entry comes last because it makes the whole computation throw.
  reg.registerFunction("place_bound(zz)", w.builder.createConstantFunction(0));
  EXPECT_ANY_THROW(kelvor::mcc::computePlacesBounds(w.rs, w.builder));
}

TEST(PlaceBounds, ZbddOneBitPerPlaceAndMaskedSums) {
  ZbddMccWorld w(kMutexNet);
  auto& reg = vesk::functions::fReg();
  struct Case {
    const char* name;
    double bound;
  };
  // The markings give the numbers: {crit1 idle2} has 2, and the start has 3 for idle1, idle2 and
  // mutex although idle1 is listed twice. The pair done and spare gives 1, since spare is never
  // marked.
  const Case cases[] = {
      {"place_bound(crit1)", 1},
      {"place_bound(spare)", 0},
      // Never both: less than the sum of the two maxima.
      {"place_bound(crit1,crit2)", 1},
      {"place_bound(crit1,idle2)", 2},
      {"place_bound(idle1,mutex,idle2,idle1)", 3},
      {"place_bound(done,spare)", 1},
  };
  // The start value 7 is no expected bound, so an entry that the computation passes over is
  // noticed, even where the right answer is 0.
  for (const Case& c : cases) reg.registerFunction(c.name, w.builder.createConstantFunction(7));
  kelvor::mcc::computePlacesBounds(w.rs, w.builder);
  for (const Case& c : cases) EXPECT_EQ(reg.lookUpFunction(c.name)->function()->getValue(), c.bound) << c.name;

  reg.registerFunction("place_bound(zz)", w.builder.createConstantFunction(0));
  EXPECT_ANY_THROW(kelvor::mcc::computePlacesBounds(w.rs, w.builder));
}

TEST(PlaceBounds, SumsAbove32BitsArePrintedInFull) {
  // Three places of 2000000000 tokens each: their sum does not fit 32 bits.
  MccWorld w("pn [big] {\nplaces:\n  a = 2000000000; b = 2000000000; c = 2000000000;\ntransitions:\n}\n");
  // Without transitions the start is the sole reachable marking, so the bounds are its token
  // counts.
  testing::internal::CaptureStderr();
  const std::string out = w.answer(propertySet(property("UB-a", bound("a")) + property("UB-abc", bound("a b c"))));
  testing::internal::GetCapturedStderr();
  // The digits matter as much as the value: a double printed with a stream's default precision
  // would appear as 6e+09.
  EXPECT_EQ(results(out), (std::vector<std::string>{"UB-a 2000000000", "UB-abc 6000000000"}));
}

TEST(ContestBudget, LimitPerProperty) {
  struct Case {
    // Seconds since the start-up, as the budget is counted from there.
    int64_t elapsed;
    // The number of properties among which the remaining time is divided.
    size_t left;
    // The seconds expected for the next property, never below 1.
    int limit;
  };
  // The division rounds down: 3590 / 16 is 224.375 and gives 224. In the third case 10 / 16 would
  // be 0 and is raised to 1. For the start-up after now, 3600 / 3 gives 1200, where counting the 5
  // seconds as extra time would give 1201.
  const Case cases[] = {
      {10, 16, 224},                 // (3600 - 10) / 16
      {0, 2, 1800},  {3590, 16, 1},  // less than a second each: still one second
      {3600, 4, 1},                  // spent
      {7200, 4, 1},                  // far past the hour: no wrap-around
      {-5, 3, 1200},                 // a start-up after now counts as now
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kelvor::mcc::propertyTimeLimit(c.elapsed, c.left), c.limit) << c.elapsed << " " << c.left;
  }
  // The edge of the budget: one second is left at 3599, none at 3600.
  EXPECT_FALSE(kelvor::mcc::budgetExhausted(3599));
  EXPECT_TRUE(kelvor::mcc::budgetExhausted(3600));
}

namespace {

// Time in nanoseconds. The value lives on between the tests, which share this clock.
std::atomic<int64_t> fakeNow{0};
std::atomic<int64_t> fakeStep{0};
// Adds the step and returns the new value, so a first reading from 0 with a step of 1000 seconds
// already shows 1000 seconds. A step of 0 makes the clock stand still.
int64_t fakeClock() { return fakeNow += fakeStep.load(); }

}  // namespace

// Each reading of the clock moves it on by 1000 seconds, so a property
// whose evaluation polls the limit runs out of time in the first pass, and
// gets its answer in the second pass, after the others.
TEST(MccModelChecker, TimedOutPropertiesGetTheSecondPass) {
  MccWorld w(kNet);
  FormulaList formulas;
  IdList ids;
  w.read(propertySet(property("slow-1", eg(le(tokens("d"), constant(0)))) + property("quick", fireable("t1")) +
                     property("slow-2", eg(le(constant(1), tokens("p")))) + property("dead", "<deadlock/>")),
         formulas, ids);
  ASSERT_EQ(ids.size(), 4u);
  vesk::exc::setClockSource(&fakeClock);
  // 1000 seconds in nanoseconds: four readings are enough to pass the 3600 seconds of the budget.
  fakeStep = 1000000000000LL;
  testing::internal::CaptureStderr();
  // The start-up time is the zero of the clock, so the elapsed time is just what the fake clock
  // shows.
  const std::string out = w.check(formulas, ids, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(0)));
  const std::string err = testing::internal::GetCapturedStderr();
  // Goes back to the normal clock before anything is checked, so that the fake one does not reach
  // later tests.
  vesk::exc::setClockSource(nullptr);
  // List order is dead (no names), slow-1, quick, slow-2. Only "quick"
  // polls nothing (the dead states are searched with polls too): the others
  // come after it, in list order.
  EXPECT_EQ(results(out), (std::vector<std::string>{"quick TRUE ", "dead FALSE ", "slow-1 TRUE ", "slow-2 FALSE "}));
  // The verdicts of the second pass are the real ones. The start enables t1, so it is not dead; d
  // stays 0 on the cycle; and p cannot stay marked, because with p = 1 and r = 1 just t1 can fire,
  // which empties p.
  EXPECT_NE(err.find("Timeout"), std::string::npos) << err;
  EXPECT_NE(err.find("the time budget of 3600 sec is spent"), std::string::npos) << err;
  // The time limit set for a property must not stay behind and cut short whatever runs next.
  EXPECT_EQ(TIME_TO_RUN, 0);
}

TEST(MccModelChecker, NoLimitWithinBudgetAndNoneLeftBehind) {
  MccWorld w(kNet);
  FormulaList formulas;
  IdList ids;
  w.read(propertySet(property("a", eg(le(tokens("d"), constant(0)))) + property("b", ef("<deadlock/>"))), formulas,
         ids);
  // A still clock at 10 s after start-up: every property fits.
  vesk::exc::setClockSource(&fakeClock);
  // 10 seconds in nanoseconds. With two properties left, the rule of propertyTimeLimit gives (3600
  // - 10) / 2 = 1795 seconds for the first.
  fakeNow = 10000000000LL;
  fakeStep = 0;
  testing::internal::CaptureStderr();
  const std::string out = w.check(formulas, ids, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(0)));
  const std::string err = testing::internal::GetCapturedStderr();
  vesk::exc::setClockSource(nullptr);
  // "b" holds no name and so comes before "a", although it is second in the file.
  EXPECT_EQ(results(out), (std::vector<std::string>{"b TRUE ", "a TRUE "}));
  EXPECT_EQ(err.find("Timeout"), std::string::npos) << err;
  EXPECT_EQ(TIME_TO_RUN, 0);
}

TEST(MccModelChecker, InterruptedPropertyGetsItsFailedLine) {
  MccWorld w(kNet);
  FormulaList formulas;
  IdList ids;
  w.read(propertySet(property("other", fireable("t1")) + property("slow", eg(le(tokens("d"), constant(0))))), formulas,
         ids);
  kelvor::ctl::CtlStepSetup<IddNetDD> setup(*saturation(), *w.net, *w.plOrder, *w.trOrder, w.builder, 10, w.rs);
  // The report goes to a stream of the test's own, because check() leaves by an exception here and
  // the lines printed before that still have to be read.
  std::ostringstream out;
  kelvor::mcc::IddMccModelChecker checker(w.m0, w.rs, setup.algorithm(), out, std::chrono::steady_clock::now());
  // "other" polls nothing, so it is answered, and the checker stops after
  // it: "slow" gets no line.
  PROG_WAS_INTERRUPTED = true;
  // The flag is up before the check begins, so what is tested is how far the checker gets before
  // it notices.
  testing::internal::CaptureStderr();
  EXPECT_THROW(checker.check(formulas, ids), vesk::exc::InterruptExc);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(results(out.str()), (std::vector<std::string>{"other TRUE "}));

  // An interrupt inside a property costs that property its line.
  std::ostringstream out2;
  // The flag is not raised again; this second check counts on it still being up after the first
  // one threw.
  kelvor::mcc::IddMccModelChecker checker2(w.m0, w.rs, setup.algorithm(), out2, std::chrono::steady_clock::now());
  // Both properties hold one name and keep their file order, so the last formula is "slow".
  const std::list<F> slow{formulas.back()};
  testing::internal::CaptureStderr();
  EXPECT_THROW(checker2.check(slow, IdList{"slow"}), vesk::exc::InterruptExc);
  const std::string err = testing::internal::GetCapturedStderr();
  // The property gets its line first, and the exception still reaches the caller.
  EXPECT_EQ(results(out2.str()), (std::vector<std::string>{"slow CANNOT_COMPUTE"}));
  EXPECT_NE(err.find("caught CTRL-C"), std::string::npos);
}
