// State formulas on a marking without any run, as the approximative checker
// asks them.
#include <gtest/gtest.h>

#include <memory>

#include "CslSimKit.h"
#include "analyser/csl/sim/CslStateFormulas.h"

namespace kelvor::test {
namespace {

using States = kelvor::csl::CslStateFormulas<kelvor::ctmc::MarkovModel, vesk::il::ILFormula>;

// One row: the token counts a and b are written into places A and B before the formula is
// evaluated.
struct OnMarking {
  const char* formula;
  unsigned a, b;
  // Passed in by the caller, not derived from the marking: the two DEADLOCK rows share A=0, B=1
  // and differ only here.
  bool dead;
  bool holds;
};

TEST(CslStateFormulas, HoldOnAMarkingWithoutARun) {
  // The arrow <- implies leftwards: with A=0, B=1 its right side holds and its left does not, so
  // the row expects false.
  const OnMarking cases[] = {
      {"A>0 & B=0;", 1, 0, false, true},   {"A>0 & B=0;", 1, 1, false, false}, {"A>0 | B>0;", 0, 1, false, true},
      {"![A>0];", 0, 1, false, true},      {"A>0 => B>0;", 1, 0, false, false}, {"A>0 => B>0;", 0, 0, false, true},
      {"A>0 <- B>0;", 0, 1, false, false},
      {"A>0 <-> B>0;", 0, 0, false, true}, {"A+B>1;", 1, 1, false, true},       {"A+B>1;", 1, 0, false, false},
      {"2*A<=B;", 1, 2, false, true},      {"A!=B;", 3, 3, false, false},        {"DEADLOCK;", 0, 1, true, true},
      {"DEADLOCK;", 0, 1, false, false},
  };
  CslSim sim(kAtoB2);
  std::ostringstream out;
  const States states(*sim.model, out);
  std::unique_ptr<vesk::functions::FunctionArgument> m(sim.model->createFunctionArgumentForSimulation());
  // Both places are registered before init(); the loop then only overwrites their counts.
  m->add(0, 0);
  m->add(0, 1);
  m->init();
  for (const OnMarking& c : cases) {
    const auto fs = sim.formulas(c.formula);
    states.setPlaceIds(fs.front().getRep());
    // The count comes first, the place index second: 0 is A, 1 is B.
    m->set(c.a, 0);
    m->set(c.b, 1);
    EXPECT_EQ(states.evalStateFormula(fs.front().getRep(), *m, c.dead), c.holds)
        << c.formula << " on A=" << c.a << " B=" << c.b;
  }
  // Checked once after the loop, so no row may have printed anything.
  EXPECT_EQ(out.str(), "");
}

TEST(CslStateFormulas, ABoundWithoutAMarkingReadsTheInitialOne) {
  CslSim sim(kAtoB2);
  std::ostringstream out;
  const States states(*sim.model, out);
  const auto fs = sim.formulas("P>=A+0.5 [ F [0,1] B>0 ];");
  states.setPlaceIds(fs.front().getRep());
  const auto& cmp = States::label(fs.front().getRep()->getDown());
  // The net starts with A=1, so A+0.5 gives 1.5; a missing bound gives 0.
  EXPECT_EQ(states.boundValue(cmp.getLowerTimeBound(), nullptr), 1.5);
  EXPECT_EQ(states.boundValue(nullptr, nullptr), 0);
}

}  // namespace
}  // namespace kelvor::test
