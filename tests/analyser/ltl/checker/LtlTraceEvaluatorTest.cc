// PLTLc formulas evaluated on scripted runs: every step of a run is given by
// hand, so each verdict, position and share of time is known.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/ltl/LTLFormula.h"
#include "analyser/ltl/LTLLabel.h"
#include "analyser/ltl/LTLParser.h"
#include "analyser/ltl/checker/LtlTrace.h"
#include "analyser/ltl/checker/LtlTraceEvaluator.h"
#include "common/dd/BasicDictionary.h"
#include "common/exc/Exc.h"
#include "common/formula/ILFormula.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/idd/Idd.h"
#include "common/idd/Unio.h"

namespace {

using vesk::idd::Idd;
using vesk::il::ILFormula;
using F = kelvor::ltl::LTLFormula<ILFormula>;
using Label = kelvor::ltl::LTLLabel<ILFormula>;
using Evaluator = kelvor::ltl::LtlTraceEvaluator<ILFormula>;

constexpr double never = 4294967295.0;

// One simulation step: the time at which the reached marking is left, the
// counts of the considered places, and whether the marking is dead.
struct Step {
  double time;
  std::vector<unsigned> counts;
  bool dead = false;
  // The detector answers true at this step.
  bool steady = false;
};

// The trace of a scripted run; steps that leave the counts alone move the
// last element's time on. After the last step the run stays where it is.
class ScriptedTrace : public kelvor::ltl::LtlTrace {
 public:
  // names gives the places' positions, for the interval atoms.
  ScriptedTrace(std::vector<Step> run, double end, std::map<std::string, unsigned> names = {})
      : run_(std::move(run)), end_(end), names_(std::move(names)) {
    nextState();
  }

  size_t size() const override { return elements_.size(); }
  double time(size_t i) const override { return times_.at(i); }
  vesk::functions::FunctionArgument& marking(size_t i) override { return elements_.at(i); }
  bool nextState() override {
    const Step& s = run_[std::min(next_, run_.size() - 1)];
    ++next_;
    deadlock_ = s.dead;
    steady_ = steady_ || s.steady;
    if (!elements_.empty() && elements_.back().getValues() == s.counts) {
      times_.back() = s.time;
      return false;
    }
    vesk::functions::VectorBasedFunctionArgument element(names_);
    for (unsigned k = s.counts.size(); k-- > 0;) element.add(s.counts[k], k);
    elements_.push_back(element);
    times_.push_back(s.time);
    return true;
  }
  double endTime() const override { return end_; }
  bool steadyState() const override { return steady_; }
  bool deadlock() const override { return deadlock_; }
  uint32_t warmUp() const override { return warmUp_; }

  size_t stepsTaken() const { return next_; }
  uint32_t warmUp_ = 0;

 private:
  std::vector<Step> run_;
  double end_;
  std::map<std::string, unsigned> names_;
  size_t next_ = 0;
  std::deque<vesk::functions::VectorBasedFunctionArgument> elements_;
  std::deque<double> times_;
  bool deadlock_ = false;
  bool steady_ = false;
};

// ON and OFF alternate: ON over [0, 1), OFF over [1, 4) with an unobserved
// event at 2, ON over [4, 4.5), OFF over [4.5, 7), then ON for good.
const std::vector<Step> onOff = {
    {0.5, {1, 0}}, {1, {1, 0}}, {2, {0, 1}}, {4, {0, 1}}, {4.5, {1, 0}}, {7, {0, 1}}, {never, {1, 0}, true},
};

struct Reader {
  vesk::functions::FunctionRegistry registry;
  vesk::functions::SIMFunctionBuilder builder{registry};
  vesk::functions::BisonFunctionParser parser{builder};
  std::map<std::string, unsigned> places;

  explicit Reader(std::map<std::string, unsigned> ids) : places(std::move(ids)) {}

  // The formula with every function bound to the trace's place positions.
  F read(const std::string& text) {
    F f = kelvor::ltl_il::LTLParser(parser).parseLTLStr(text);
    bind(f);
    return f;
  }
  void bind(const F& f) {
    if (f.getRep() == nullptr) return;
    const auto& label = static_cast<const Label&>(*f.getRep()->getLabel());
    for (vesk::functions::Function* fn : {label.getLowerTimeBound(), label.getUpperTimeBound()})
      if (fn != nullptr) fn->setVariableIds(places, {});
    if (f.getRep()->getDown() != nullptr) bind(F(f.getRep()->getDown()));
    if (f.getRep()->getRight() != nullptr) bind(F(f.getRep()->getRight()));
  }
};

bool holds(const Idd& d) {
  EXPECT_TRUE(d.getRoot() == Idd::ALL || d.getRoot() == Idd::EMPTY);
  return d.getRoot() == Idd::ALL;
}

// Time bounds are absolute, the position is where the evaluation stopped,
// and the trace grows only as far as the formula needs.
TEST(LtlTraceEvaluator, PathFormulasOnAnOnOffRun) {
  struct Case {
    const char* formula;
    bool result;
    size_t position;
    size_t elements;  // trace length afterwards
  };
  const std::vector<Case> cases = {
      {"P=? [ ON > 0 ]", true, 0, 1},
      {"P=? [ F [0,10] OFF > 0 ]", true, 1, 2},
      {"P=? [ G [0,10] ON > 0 ]", false, 1, 2},
      // e0 ends at 1, past 0.5: G looks at no later element.
      {"P=? [ G [0,0.5] ON > 0 ]", true, 1, 2},
      // [4, 4.5) ends before 5, and OFF holds over [4.5, 7).
      {"P=? [ F [5,6] ON > 0 ]", false, 4, 5},
      {"P=? [ F [4.2,6] ON > 0 ]", true, 2, 3},
      // Absolute inside nested operators: from 1 on, G [0, 3] looks at
      // [1, 4) only.
      {"P=? [ F [1,2] G [0,3] OFF > 0 ]", true, 2, 3},
      // The first step leaves the places as they are: X stays at e0.
      {"P=? [ X ON > 0 ]", true, 0, 1},
      {"P=? [ X OFF > 0 ]", false, 0, 1},
      {"P=? [ X X OFF > 0 ]", true, 1, 2},
      // e0 ends at 1: inside [0.5, 2], outside [2, 3].
      {"P=? [ X [0.5,2] ON > 0 ]", true, 0, 1},
      {"P=? [ X [2,3] ON > 0 ]", false, 0, 1},
      {"P=? [ ON > 0 U OFF > 0 ]", true, 1, 2},
      {"P=? [ OFF > 0 U ON > 5 ]", false, 0, 1},
      // φ must hold at every element before 2: ON fails on [1, 4).
      {"P=? [ ON > 0 U [2,3] OFF > 0 ]", false, 1, 2},
      {"P=? [ ON < 2 U [2,3] OFF > 0 ]", true, 1, 2},
      {"P=? [ ON > 0 U [5,6] OFF > 0 ]", false, 1, 2},
      {"P=? [ [F [0,10] OFF > 0] & [G [0,10] ON > 0] ]", false, 1, 2},
      {"P=? [ [F [0,10] OFF > 0] | [G [0,10] ON > 0] ]", true, 1, 2},
      {"P=? [ [F [0,10] OFF > 0] -> [G [0,10] ON > 0] ]", false, 1, 2},
      {"P=? [ [F [0,10] OFF > 0] <- [G [0,10] ON > 0] ]", true, 1, 2},
      {"P=? [ [F [0,10] OFF > 0] <-> [G [0,10] ON > 0] ]", false, 1, 2},
      {"P=? [ !F [0,10] OFF > 0 ]", false, 1, 2},
      // | takes the later position, & the earlier one.
      {"P=? [ [F [0,10] ON > 5] | ON > 0 ]", true, 4, 5},
      {"P=? [ [F [0,10] ON > 5] & ON > 0 ]", false, 0, 5},
      // Every element of a window is judged, whatever an operand read
      // ahead: the F [0,10] read to e4 from e0, yet e1 (OFF, no ON > 5
      // later) is in G's window and fails it.
      {"P=? [ G [0,4.2] [ ON > 0 | F [0,10] ON > 5 ] ]", false, 4, 5},
      // OFF > 0 holds at e1, read ahead by the F from e0.
      {"P=? [ F [0,4.2] [ [F [0,10] ON > 5] | OFF > 0 ] ]", true, 4, 5},
      {"P=? [ [[F [0,10] ON > 5] | ON > 0] U [0,10] [[F [0,10] ON > 5] | OFF > 0] ]", true, 4, 5},
      // Past the end time 10 the run is not followed: e4 begins at 7.
      {"P=? [ F [0,10] ON > 5 ]", false, 4, 5},
      {"P=? [ F [0,10] DEADLOCK ]", true, 4, 5},
      {"P=? [ DEADLOCK ]", false, 0, 1},
      // Interval atoms read the places by name.
      {"P=? [ F [0,10] 1 <= OFF <= 1 ]", true, 1, 2},
      {"P=? [ G [0,10] 0 <= ON <= 1 ]", true, 4, 5},
      {"P=? [ 2 <= ON <= 3 ]", false, 0, 1},
  };
  Reader reader({{"ON", 0}, {"OFF", 1}});
  for (const Case& c : cases) {
    ScriptedTrace trace(onOff, 10, reader.places);
    std::ostringstream out;
    Evaluator evaluator(trace, out);
    const Evaluator::Result r = evaluator.check(reader.read(c.formula));
    EXPECT_EQ(holds(r.domain), c.result) << c.formula;
    EXPECT_EQ(r.position, c.position) << c.formula;
    EXPECT_EQ(trace.size(), c.elements) << c.formula;
    EXPECT_EQ(out.str(), "") << c.formula;
  }
}

TEST(LtlTraceEvaluator, AnIntervalAtomOverAPlaceOffTheTraceIsAnError) {
  Reader reader({{"ON", 0}, {"OFF", 1}});
  ScriptedTrace trace(onOff, 10, reader.places);
  std::ostringstream out;
  Evaluator evaluator(trace, out);
  EXPECT_THROW(evaluator.check(reader.read("P=? [ F 1 <= Q <= 2 ]")), vesk::exc::Exc);
}

// Without a time bound the run is followed to its end: the dead marking.
TEST(LtlTraceEvaluator, UnboundedOperatorsStopAtADeadlock) {
  struct Case {
    const char* formula;
    bool result;
  };
  const std::vector<Case> cases = {
      {"P=? [ F ON > 5 ]", false},
      {"P=? [ G ON < 2 ]", true},
      {"P=? [ G ON > 0 | OFF > 0 ]", true},
      {"P=? [ F DEADLOCK ]", true},
      {"P=? [ F G ON > 0 ]", true},
      {"P=? [ ON < 2 U ON > 5 ]", false},
  };
  Reader reader({{"ON", 0}, {"OFF", 1}});
  for (const Case& c : cases) {
    ScriptedTrace trace(onOff, never);
    std::ostringstream out;
    Evaluator evaluator(trace, out);
    EXPECT_EQ(holds(evaluator.check(reader.read(c.formula)).domain), c.result) << c.formula;
    EXPECT_TRUE(trace.deadlock()) << c.formula;
    EXPECT_EQ(trace.size(), 5u) << c.formula;
  }
}

// DEADLOCK belongs to the dead element, not to the run: a formula read
// after another has walked the run to its deadlock still finds none in
// [0, 3], which e0 and e1 cover.
TEST(LtlTraceEvaluator, DeadlockHoldsOnTheDeadElementOnly) {
  Reader reader({{"ON", 0}, {"OFF", 1}});
  ScriptedTrace trace(onOff, 10, reader.places);
  std::ostringstream out;
  Evaluator evaluator(trace, out);
  EXPECT_TRUE(holds(evaluator.check(reader.read("P=? [ F [0,10] DEADLOCK ]")).domain));
  ASSERT_TRUE(trace.deadlock());
  EXPECT_FALSE(holds(evaluator.check(reader.read("P=? [ F [0,3] DEADLOCK ]")).domain));
  EXPECT_FALSE(holds(evaluator.check(reader.read("P=? [ DEADLOCK ]")).domain));
  EXPECT_TRUE(holds(evaluator.check(reader.read("P=? [ F [7,8] DEADLOCK ]")).domain));
}

// A formula that never holds extends the trace until the element that
// starts after the end time, the steady state or a deadlock. The steady
// state ends only a walk of the long run: a formula with an end time of
// its own is judged up to it, whatever another formula of the run needs.
TEST(LtlTraceEvaluator, AnUndecidedFormulaGrowsTheTraceToWhereTheRunStops) {
  std::vector<Step> steadyAtFour(onOff.begin(), onOff.end() - 1);
  steadyAtFour[3].steady = true;
  struct Case {
    const char* what;
    std::vector<Step> run;
    double end;
    size_t elements;
  };
  const std::vector<Case> cases = {
      // e3 begins at 4.5 and ends at 7, past 5.
      {"end time", onOff, 5, 4},
      // The detector answers at the step to time 4, inside e1.
      {"steady state", steadyAtFour, never, 2},
      {"steady state before the end time", steadyAtFour, 5, 4},
      {"deadlock", onOff, never, 5},
  };
  Reader reader({{"ON", 0}, {"OFF", 1}});
  for (const Case& c : cases) {
    ScriptedTrace trace(c.run, c.end);
    std::ostringstream out;
    Evaluator evaluator(trace, out);
    EXPECT_FALSE(holds(evaluator.check(reader.read("P=? [ F ON > 5 ]")).domain)) << c.what;
    EXPECT_EQ(trace.size(), c.elements) << c.what;
  }
}

// With no stop time and only atoms, the first element is evaluated as if the
// run ended at 0.
TEST(LtlTraceEvaluator, AtomsWithoutAnEndTimeLookAtTheFirstElement) {
  Reader reader({{"ON", 0}, {"OFF", 1}});
  for (const auto& [formula, result] : std::vector<std::pair<const char*, bool>>{
           {"P=? [ ON > 0 ]", true}, {"P=? [ OFF > 0 ]", false}, {"P=? [ ON = 1 & OFF != 1 ]", true}}) {
    ScriptedTrace trace(onOff, -1);
    std::ostringstream out;
    Evaluator evaluator(trace, out);
    const Evaluator::Result r = evaluator.check(reader.read(formula));
    EXPECT_EQ(holds(r.domain), result) << formula;
    EXPECT_EQ(r.position, 0u);
    EXPECT_EQ(trace.stepsTaken(), 1u);
  }
}

TEST(LtlTraceEvaluator, ComparisonsAreRelativeToTheRightOperand) {
  Reader reader({{"A", 0}});
  struct Case {
    const char* formula;
    bool result;
  };
  // A = 3; 3 + 3e-16 is within 2^-52 of 3, 3 + 1e-15 is not.
  const std::vector<Case> cases = {
      {"P=? [ A < 3.000000000000001 ]", true},  {"P=? [ A < 3.0000000000000004 ]", false},
      {"P=? [ A <= 3.0000000000000004 ]", true}, {"P=? [ A >= 3.0000000000000004 ]", true},
      {"P=? [ A > 2.9999999999999996 ]", false}, {"P=? [ A = 3.0000000000000004 ]", true},
      {"P=? [ A != 3.0000000000000004 ]", false}, {"P=? [ A != 3.000000000000001 ]", true},
      {"P=? [ A * 2 >= A + 3 ]", true},           {"P=? [ A > -1 ]", true},
  };
  for (const Case& c : cases) {
    ScriptedTrace trace({{1, {3}}, {never, {3}, true}}, 10);
    std::ostringstream out;
    Evaluator evaluator(trace, out);
    EXPECT_EQ(holds(evaluator.check(reader.read(c.formula)).domain), c.result) << c.formula;
  }
}

// The verdict of a probability bound on an interval [lo, hi]: 1 true, 0
// false, -1 undecided; tolerances relative to the interval end compared.
TEST(LtlTraceEvaluator, BoundsJudgeIntervals) {
  struct Case {
    const char* formula;
    double lo;
    double hi;
    int verdict;
  };
  const std::vector<Case> cases = {
      {"P < 0.5 [ ON > 0 ]", 0.3, 0.4, 1},    {"P < 0.5 [ ON > 0 ]", 0.5, 0.6, 0},
      {"P < 0.5 [ ON > 0 ]", 0.45, 0.55, -1}, {"P < 0.5 [ ON > 0 ]", 0.3, 0.5, -1},
      {"P <= 0.5 [ ON > 0 ]", 0.3, 0.5, 1},   {"P <= 0.5 [ ON > 0 ]", 0.5, 0.6, -1},
      {"P <= 0.5 [ ON > 0 ]", 0.6, 0.7, 0},   {"P > 0.5 [ ON > 0 ]", 0.6, 0.7, 1},
      {"P > 0.5 [ ON > 0 ]", 0.5, 0.7, -1},   {"P > 0.5 [ ON > 0 ]", 0.3, 0.5, 0},
      {"P >= 0.5 [ ON > 0 ]", 0.5, 0.7, 1},   {"P >= 0.5 [ ON > 0 ]", 0.3, 0.5, -1},
      {"P >= 0.5 [ ON > 0 ]", 0.3, 0.4, 0},   {"P = 0.5 [ ON > 0 ]", 0.5, 0.5, -1},
      {"P != 0.5 [ ON > 0 ]", 0.1, 0.2, -1},  {"S [0.1, 0.2] [ ON > 0 ]", 0.1, 0.2, 1},
      {"S [0.1, 0.2] [ ON > 0 ]", 0.3, 0.4, 0}, {"S [0.1, 0.2] [ ON > 0 ]", 0.0, 0.05, 0},
      {"S [0.1, 0.2] [ ON > 0 ]", 0.15, 0.25, -1},
  };
  Reader reader({{"ON", 0}});
  for (const Case& c : cases) {
    const F f = reader.read(c.formula);
    EXPECT_EQ(Evaluator::abstract(F(f.getRep()->getDown()), c.lo, c.hi), c.verdict)
        << c.formula << " on [" << c.lo << ", " << c.hi << "]";
  }
}

TEST(LtlTraceEvaluator, EndTimesTakeTheLargestAbsoluteBound) {
  struct Case {
    const char* formula;
    double end;
  };
  const std::vector<Case> cases = {
      {"P=? [ ON > 0 ]", -1},
      {"P=? [ F [0,10] ON > 0 ]", 10},
      {"P=? [ F [0,3] G [0,7] ON > 0 ]", 7},
      {"P=? [ ON > 0 U [1,5] OFF > 0 ]", 5},
      {"P=? [ F [0,2] ON > 0 | G [0,4] ON > 0 ]", 4},
      {"P >= 0.5 [ X [0,2] ON > 0 ]", 2},
      {"P=? [ !X [1,3] ON > 0 ]", 3},
      {"P=? [ F ON > 0 ]", never},
      {"P=? [ F [0,2] X ON > 0 ]", never},
      {"S=? [ ON > 0 ]", never},
      {"P=? [ X [0,2] ON > 0 ] { OFF > 0 }", 2},
  };
  Reader reader({{"ON", 0}, {"OFF", 1}});
  for (const Case& c : cases) EXPECT_EQ(Evaluator::checkEndTime(reader.read(c.formula)), c.end) << c.formula;
}

// S=? [φ]: per step, the time it covers and whether φ held; the run value is
// the share of time after the warm-up steps.
TEST(LtlTraceEvaluator, SteadyStateShareOfTimeAfterTheWarmUp) {
  // Steps cover [0, 1) ON, [1, 2) OFF, [2, 4) OFF, [4, 4.5) ON, [4.5, 7) OFF;
  // the detector answers at the step after.
  std::vector<Step> run(onOff.begin() + 1, onOff.end() - 1);
  run.push_back({8, {1, 0}, false, true});
  struct Case {
    uint32_t warmUp;
    double share;
  };
  Reader reader({{"ON", 0}, {"OFF", 1}});
  for (const Case& c : {Case{0, 1.5 / 7}, Case{2, 0.5 / 5}, Case{9, 1.5 / 7}}) {
    ScriptedTrace trace(run, never);
    trace.warmUp_ = c.warmUp;
    std::ostringstream out;
    Evaluator evaluator(trace, out);
    const Evaluator::Result r = evaluator.check(reader.read("S=? [ ON > 0 ]"));
    EXPECT_TRUE(holds(r.domain));
    EXPECT_EQ(r.position, 0u);
    EXPECT_NEAR(evaluator.runValue(), c.share, 1e-15) << c.warmUp;
    // A second formula of the run finds the steady state detected and reads
    // the elements walked so far: [0, 1) ON, [1, 4) OFF, [4, 4.5) ON,
    // [4.5, 7) OFF, [7, 8) ON.
    evaluator.setRunValue(1);
    evaluator.check(reader.read("S=? [ OFF > 0 ]"));
    const double offShare = c.warmUp == 2 ? 2.5 / 4 : 5.5 / 8;
    EXPECT_NEAR(evaluator.runValue(), offShare, 1e-15) << c.warmUp;
  }
}

// A run that dies stays in its dead marking for good, also for the formulas
// judged after one that walked the run to its dead end.
TEST(LtlTraceEvaluator, SteadyStateOfADeadRunIsItsDeadMarking) {
  Reader reader({{"ON", 0}, {"OFF", 1}});
  const char* walk = "P=? [ G [0,20] ON + OFF = 1 ]";
  // ON first, then dead in OFF: the first element is not the dead one.
  const std::vector<Step> offAtLast = {{0.5, {1, 0}}, {1, {1, 0}}, {never, {0, 1}, true}};
  const std::vector<std::pair<const char*, double>> shares = {{"S=? [ ON > 0 ]", 0.0}, {"S=? [ OFF > 0 ]", 1.0}};
  for (const bool walkFirst : {false, true}) {
    for (const bool reversed : {false, true}) {
      ScriptedTrace trace(offAtLast, never);
      std::ostringstream out;
      Evaluator evaluator(trace, out);
      if (walkFirst) {
        EXPECT_TRUE(holds(evaluator.check(reader.read(walk)).domain));
      }
      for (size_t k = 0; k < shares.size(); ++k) {
        const auto& [formula, share] = shares[reversed ? shares.size() - 1 - k : k];
        evaluator.check(reader.read(formula));
        EXPECT_EQ(evaluator.runValue(), share) << formula << (walkFirst ? " after the walk" : "") << ", " << k;
      }
    }
  }
}

// With a stop time the share is taken over [0, stop]; the run dies after it.
TEST(LtlTraceEvaluator, SteadyStateUpToTheStopTime) {
  Reader reader({{"ON", 0}, {"OFF", 1}});
  ScriptedTrace trace(onOff, 5);
  std::ostringstream out;
  Evaluator evaluator(trace, out);
  evaluator.check(reader.read("S=? [ ON > 0 ]"));
  EXPECT_NEAR(evaluator.runValue(), 1.5 / 5, 1e-15);
}

TEST(LtlTraceEvaluator, UnsupportedOperatorsAreReportedAndFalse) {
  Reader reader({{"ON", 0}, {"OFF", 1}});
  const F on = reader.read("P=? [ ON > 0 ]");
  const F off = reader.read("P=? [ OFF > 0 ]");
  const F release = F::create(F::RELEASE, F(on.getRep()->getDown()), F(off.getRep()->getDown()));
  ScriptedTrace trace(onOff, 5);
  std::ostringstream out;
  Evaluator evaluator(trace, out);
  testing::internal::CaptureStdout();
  const Evaluator::Result r = evaluator.evalLtlForm(release, 0);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(holds(r.domain));
  // One line per element examined up to the end time 5, e0 to e3, and again
  // where a step only moved the element's time on (e0, e1).
  std::string expected;
  for (int line = 0; line < 6; ++line) expected += "token = 17\n";
  EXPECT_EQ(printed, expected);
  // Only P and S operators are checked.
  EXPECT_FALSE(holds(evaluator.check(F(on.getRep()->getDown())).domain));
}

class FreeVariables : public ::testing::Test {
 protected:
  void SetUp() override {
    dict_.setName(0, "x");
    Idd::init(&dict_, vesk::idd::IDDInit{20000, 10, 9, 7, 7, 6, 6, 1024, 64});
  }
  void TearDown() override { Idd::done(); }

  Idd values(std::initializer_list<uint32_t> xs) {
    Idd d(Idd::EMPTY);
    for (uint32_t x : xs) d = vesk::idd::unio(d, Idd(Idd::EQUAL, 0, x));
    return d;
  }

  vesk::dd::BasicDictionary dict_{1};
  // N over [0, 1) is 1, then 2, 5, 2; the run dies at 4.
  const std::vector<Step> run_ = {{1, {1}}, {2, {2}}, {3, {5}}, {4, {2}}, {never, {2}, true}};
};

TEST_F(FreeVariables, ComparisonsGiveTheSetsOfValuations) {
  Reader reader({{"N", 0}});
  struct Case {
    const char* formula;
    Idd expected;
  };
  const std::vector<Case> cases = {
      {"P=? [ $x = N ]", Idd(Idd::EQUAL, 0, 1)},
      {"P=? [ $x != N ]", Idd(Idd::NOT_EQUAL, 0, 1)},
      {"P=? [ $x < N + 2 ]", Idd(Idd::LESS, 0, 3)},
      {"P=? [ $x <= N * 2.9 ]", Idd(Idd::LESS_EQUAL, 0, 2)},
      {"P=? [ 3 < $x ]", Idd(Idd::GREATER, 0, 3)},
      {"P=? [ $x >= N ]", Idd(Idd::GREATER_EQUAL, 0, 1)},
      {"P=? [ F $x = N ]", values({1, 2, 5})},
      {"P=? [ G $x >= N ]", Idd(Idd::GREATER_EQUAL, 0, 5)},
      {"P=? [ F [1.5,2.5] $x = N ]", values({2, 5})},
      // x is what N takes while N < 3 held at every element before: 1, 2
      // and 5, which N reaches from 2; N = 5 ending the run of N < 3 keeps
      // what is satisfied already.
      {"P=? [ N < 3 U $x = N ]", values({1, 2, 5})},
      {"P=? [ N < 2 U [1.5,4] $x = N ]", Idd(Idd::EMPTY)},
      {"P=? [ N < 3 U [1.5,4] $x = N ]", values({2, 5})},
      {"P=? [ !$x = N & N > 0 ]", Idd(Idd::NOT_EQUAL, 0, 1)},
  };
  for (const Case& c : cases) {
    ScriptedTrace trace(run_, 10);
    std::ostringstream out;
    Evaluator evaluator(trace, out);
    const Evaluator::Result r = evaluator.check(reader.read(c.formula));
    EXPECT_TRUE(vesk::idd::equal(r.domain, c.expected)) << c.formula;
    EXPECT_EQ(out.str(), "") << c.formula;
  }
}

// A negative value is reported and then used as an unsigned number.
TEST_F(FreeVariables, NegativeValuesAreReported) {
  Reader reader({{"N", 0}});
  ScriptedTrace trace(run_, 10);
  std::ostringstream out;
  Evaluator evaluator(trace, out);
  const Evaluator::Result r = evaluator.check(reader.read("P=? [ $x = N - 3 ]"));
  EXPECT_TRUE(vesk::idd::equal(r.domain, Idd(Idd::EQUAL, 0, 4294967294u)));
  EXPECT_EQ(out.str().substr(0, 15), "WARNING t: 1, f");
  EXPECT_NE(out.str().find(" = -2\n"), std::string::npos) << out.str();
}

}  // namespace
