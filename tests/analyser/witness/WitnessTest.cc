/*
 * Checks the firing sequences that lead to dead states or to a chosen target, and the witness
 * container that holds them. deadTrace() drives the dead-check option as a user would, through
 * files, while oracleTrace() computes the expected sequence from the explicit graph;
 * checkDeadTrace() compares the two and also replays the trace by firing it. The remaining tests
 * use BasicEUWitnessGen and Witness directly. Both sides must break ties in the same way, by the
 * lowest position in the transition ordering, or the texts would differ.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "AnalysedNet.h"
#include "NetTexts.h"
#include "analyser/analyses/DDCheckDead.h"
#include "analyser/options/OptionsRegistry.h"
#include "analyser/witness/BasicEUWitnessGen.h"
#include "analyser/witness/Witness.h"
#include "common/idd/PrintStates.h"
#include "support/TempDir.h"

using namespace kelvor::test;
using kelvor::ptnet::Trans;
using kelvor::witness::Witness;

namespace {

// The trace the dead-check writes, from its Dead-trace file.
std::string deadTrace(AnalysedNet& n, std::string* states = nullptr) {
  TempDir dir;
  kelvor::analyses::DDCheckDead<IddNetDD> dead("dead-check", "Dead-states", "Dead-trace");
  kelvor::options::OptionsRegistry reg;
  // The order follows a command line: register the option, parse the file names, run onCheck, then
  // analyze. The files have to be read back before dir goes out of scope.
  reg.registerOption(&dead);
  reg.getOption("Dead-trace")->onParse(dir.file("trace").c_str());
  reg.getOption("Dead-states")->onParse(dir.file("states").c_str());
  std::vector<kelvor::options::Option*> missing;
  std::ostringstream out;
  dead.onCheck(out, missing);
  EXPECT_TRUE(dead.explicitlySet());
  dead.analyze(n.m0, n.rs, *n.algo, out);
  // The state file is fetched only when the caller passes a target; null is the default.
  if (states) *states = readFile(dir.file("states"));
  return readFile(dir.file("trace"));
}

// The oracle's shortest trace with the lowest-position choice per backward
// step, as transition names.
std::vector<std::string> oracleTrace(const AnalysedNet& n) {
  const auto dead = n.deadIdx();
  std::set<uint32_t> deadSet(dead.begin(), dead.end());
  // layers[k] holds the states whose shortest distance from the initial marking is k, because
  // states already seen are filtered out of the next layer.
  std::vector<std::set<uint32_t>> layers;
  std::set<uint32_t> seen, f{0}, reached;
  // A dead initial marking needs no step. Without this exit the search would look for a dead state
  // among the successors only.
  if (deadSet.count(0)) return {};
  // Stops at the first layer that has a dead successor, which makes the trace shortest. If the
  // states run out first, reached stays empty and so does the trace.
  while (!f.empty() && reached.empty()) {
    layers.push_back(f);
    seen.insert(f.begin(), f.end());
    std::set<uint32_t> next;
    for (uint32_t s : f)
      for (auto [t, d] : n.succ[s]) (deadSet.count(d) ? reached : next).insert(d);
    f.clear();
    for (uint32_t s : next)
      if (!seen.count(s)) f.insert(s);
  }
  std::vector<std::string> trace;
  std::set<uint32_t> current = reached;
  // Walks back from the dead states, one transition per layer. In kChain the layers are {a}, {b}
  // and {c, c with x}: cd covers the last one, then bc2 wins over bc because its position is
  // lower, and ab finishes the trace.
  for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
    for (uint32_t pos = 0; pos < n.trOrder->size(); ++pos) {
      const uint32_t t = (*n.trOrder)[pos]->getIdx();
      std::set<uint32_t> x;
      // x holds the states of this layer from which t leads into current.
      for (uint32_t s : *layer)
        for (auto [tr, d] : n.succ[s])
          if (tr == t && current.count(d)) x.insert(s);
      if (x.empty()) continue;
      trace.insert(trace.begin(), n.net->getTrans()[t]->getName());
      // Narrowing to x keeps the trace connected: the step before must end in a state where the
      // chosen transition really leads on.
      current = x;
      break;
    }
  }
  return trace;
}

std::string asLines(const std::vector<std::string>& names) {
  std::string s;
  for (const auto& t : names) s += t + " (" + t + ")\n";  // ids are the names here
  return s;
}

// Declared ahead because the two tests below call it before its definition.
void checkDeadTrace(AnalysedNet* n, uint32_t states, uint32_t dead, uint32_t length);

TEST(DeadTrace, PhilosophersShortestTraceWithLowestPositionTieBreak) {
  // The temporary unique_ptr lives until the end of the full statement, so the raw pointer is good
  // for the whole call.
  checkDeadTrace(AnalysedNet::fromFile(example("philosophers5.andl")).get(), 82, 1, 5);
}

// The contest's philosophers, who take either fork first: two deadlocks.
TEST(DeadTrace, ContestPhilosophers) {
  const auto shared = sharedDir();
  if (shared.empty()) GTEST_SKIP() << "no contest models";
  checkDeadTrace(AnalysedNet::fromFile((shared / "mcc" / "Philosophers-PT-000005" / "model.pnml").string()).get(), 243,
                 2, 5);
}

void checkDeadTrace(AnalysedNet* n, uint32_t stateNr, uint32_t deadNr, uint32_t length) {
  // ASSERT returns from this function only, which must be void for it. The counts come first,
  // since a wrongly read net would make the later comparisons meaningless.
  ASSERT_EQ(n->states.size(), stateNr);
  ASSERT_EQ(n->deadIdx().size(), deadNr);
  std::string states;
  const std::string trace = deadTrace(*n, &states);
  const auto expected = oracleTrace(*n);
  ASSERT_EQ(expected.size(), length);
  EXPECT_EQ(trace, asLines(expected));

  // The trace fires from m0 into a dead state.
  Marking m = n->states[0];
  std::istringstream lines(trace);
  std::string name;
  // Each line has the form "name (id)". Both words are read, and the name alone is used to find
  // the transition.
  while (lines >> name) {
    std::string id;
    lines >> id;
    Marking next;
    ASSERT_TRUE(n->fire(*n->t(name), m, next)) << name;
    m = next;
  }
  bool isDead = true;
  // The trace may stop only where no transition can fire.
  for (const Trans* t : n->net->getTrans()) {
    Marking next;
    isDead = isDead && !n->fire(*t, m, next);
  }
  EXPECT_TRUE(isDead);

  // The state file is the printer's view of the two dead states.
  std::vector<Marking> dead;
  for (uint32_t i : n->deadIdx()) dead.push_back(n->states[i]);
  std::ostringstream printed;
  vesk::idd::printStates(n->asDD(dead), printed, 500);
  EXPECT_EQ(states, printed.str());
}

TEST(DeadTrace, ChainPicksTheLowestPosition) {
  auto n = AnalysedNet::fromAndl(kChain);
  // The dead states lie three firings away. Both bc2 and bc fit the middle step, and the tie goes
  // to the lower position.
  EXPECT_EQ(deadTrace(*n), "ab (ab)\nbc2 (bc2)\ncd (cd)\n");
  EXPECT_EQ(oracleTrace(*n), (std::vector<std::string>{"ab", "bc2", "cd"}));
}

TEST(DeadTrace, DeadInitialMarkingGivesAnEmptyTrace) {
  auto n = AnalysedNet::fromAndl(kDeadAtOnce);
  EXPECT_EQ(deadTrace(*n), "");
}

TEST(DeadTrace, NoDeadStatesWritesNoFiles) {
  // Two tokens on three places give C(4, 2) = 6 markings, and a token can always move on, so no
  // state is dead.
  auto n = AnalysedNet::fromAndl(ringText(3, 2));
  TempDir dir;
  kelvor::analyses::DDCheckDead<IddNetDD> dead("dead-check", "Dead-states", "Dead-trace");
  kelvor::options::OptionsRegistry reg;
  reg.registerOption(&dead);
  reg.getOption("Dead-trace")->onParse(dir.file("trace").c_str());
  std::ostringstream out;
  dead.analyze(n->m0, n->rs, *n->algo, out);
  EXPECT_EQ(out.str(), "-> no reachable dead states\n\n");
  // The trace name was given, yet without a dead state the file must not even be created.
  EXPECT_FALSE(std::filesystem::exists(dir.file("trace")));
}

TEST(EUWitness, LayersGiveTheShortestPathToATarget) {
  auto n = AnalysedNet::fromAndl(ringText(4, 1));
  // From p0 to the marking with the token on p3: three steps.
  std::vector<Marking> target{{0, 0, 0, 1}};
  kelvor::witness::BasicEUWitnessGen<IddNetDD, const Trans*> gen(*n->algo, n->m0, n->rs, n->asDD(target));
  // The result here is the target itself, not the set of states that lead to it.
  EXPECT_TRUE(vesk::idd::equal(gen.checkEU(), n->asDD(target)));
  std::ostringstream out;
  out << gen.getWitness();
  // The token starts on p0, and t0, t1 and t2 move it to p1, p2 and p3.
  EXPECT_EQ(out.str(), "t0 (t0)\nt1 (t1)\nt2 (t2)\n");
  // Computed once.
  EXPECT_TRUE(vesk::idd::equal(gen.genWitness(n->rs), n->m0));
}

Witness<const Trans*> steps(std::initializer_list<const Trans*> ts) {
  Witness<const Trans*> w;
  // Steps can only be added in front, so the list is walked from its end to keep the given order.
  for (auto it = std::rbegin(ts); it != std::rend(ts); ++it) {
    Witness<const Trans*> one;
    one.setStep(*it);
    w.prepend(one);
  }
  return w;
}

TEST(Witness, PrependCyclesAndPrintedForm) {
  auto n = AnalysedNet::fromAndl(ringText(3, 1));
  const Trans *a = n->t("t0"), *b = n->t("t1"), *c = n->t("t2");
  Witness<const Trans*> w = steps({b, c});
  EXPECT_FALSE(w.isSingleStep());
  // The cycle begins at step 1, which is c. The next call must fail: a cycle is already set, and 2
  // also lies past the two steps.
  w.setCycStart(1);
  EXPECT_THROW(w.setCycStart(2), vesk::exc::Exc);
  Witness<const Trans*> one;
  one.setStep(a);
  w.prepend(one);
  // Prepending a moved c from index 1 to 2, and the cycle start has to move with it.
  EXPECT_EQ(w.getCycStart(), 2u);
  Witness<const Trans*> stay;
  // A null step is allowed and is printed as "<dead>". With it in front the cycle start becomes 3,
  // so the bracket opens after three lines.
  stay.setStep(nullptr);
  w.prepend(stay);
  std::ostringstream out;
  out << w;
  EXPECT_EQ(out.str(), "<dead>\nt0 (t0)\nt1 (t1)\n(\nt2 (t2)\n)\n");

  Witness<const Trans*> other = steps({a, b});
  other.setCycStart(0);
  try {
    // Both witnesses have a cycle by now, and a joined one could hold only one start.
    w.prepend(other);
    FAIL();
  } catch (const vesk::exc::Exc& e) {
    EXPECT_NE(std::string(e.what()).find("Can not append witnesses with cycles"), std::string::npos);
  }
  Witness<const Trans*> plain = steps({c});
  EXPECT_TRUE(plain.isSingleStep());
  Witness<const Trans*> two = steps({a, b});
  two.prepend(other);  // cycle of other carried over
  // other goes in front of two, so its cycle start 0 needs no shift; the sizes add up to 2 + 2 =
  // 4.
  EXPECT_EQ(two.getCycStart(), 0u);
  EXPECT_EQ(two.size(), 4u);
  Witness<const Trans*> noCycle;
  try {
    noCycle.getCycStart();
    FAIL();
  } catch (const vesk::exc::Exc& e) {
    EXPECT_NE(std::string(e.what()).find("No cycle in the witness"), std::string::npos);
  }
  // Index 0 is refused too, since this witness has no steps.
  EXPECT_THROW(noCycle.setCycStart(0), vesk::exc::Exc);
}

}  // namespace
