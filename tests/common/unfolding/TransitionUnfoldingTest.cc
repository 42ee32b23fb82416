// Transitions of small coloured nets unfolded on the decision-diagram
// engine: instance names, their summed arcs and their rates.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/andl/Net.h"
#include "common/andl/reader/reader.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "common/exc/LogIt.h"
#include "common/functions/FunctionRegistry.h"
#include "common/unfolding/IddGuardRepresentation.h"
#include "common/unfolding/NetUnfolder.h"
#include "support/TempDir.h"

namespace {

using Unfolder = vesk::unfolding::net_unfolder<vesk::unfolding::idd_guard_representation>;

// The reader takes a file name, so the text makes a detour through a temporary directory. A failed
// read is reported by EXPECT_TRUE, which does not end the function: whatever the reader holds is
// returned either way.
std::shared_ptr<vesk::andl::Net> readNet(const std::string& text) {
  kelvor::test::TempDir dir;
  const std::string file = dir.file("net.candl");
  kelvor::test::writeFile(file, text);
  vesk::andl::reader read;
  EXPECT_TRUE(read(file));
  return read.get();
}

// An instance's arcs in list order, "p_1>=1 q_2+1", then " : " and its rate.
std::string describe(const vesk::andl::Transition& t) {
  // The keys are the numeric values of the arc types. Both maps are read with at(), which throws
  // on a missing key, so an arc of a kind not listed here, such as condition type 3, fails the
  // test instead of being printed wrongly.
  static const std::map<int, std::string> conditionOps{{0, "~"}, {1, "="}, {2, "<"}, {4, ">="}};
  static const std::map<int, std::string> updateOps{{0, ":="}, {1, "+"}, {2, "-"}};
  std::string out;
  // Either list may be null, so both are tested before the walk. A transition without arcs and
  // rate comes out as " : ".
  if (t.conditions_)
    for (const auto& c : *t.conditions_)
      out += (out.empty() ? "" : " ") + c->place_ + conditionOps.at(static_cast<int>(c->type_)) + c->value_;
  if (t.updates_)
    for (const auto& u : *t.updates_)
      out += (out.empty() ? "" : " ") + u->place_ + updateOps.at(static_cast<int>(u->type_)) + u->value_;
  return out + " : " + t.function_;
}

// Wraps transitions into the net most tests here use. C has the colours 1..3 and Small only 1 and
// 2, so a binding c=3 names a colour for which s has no place. Place p starts with one token per
// colour and q with none, which lets rows add arcs on two places of the same colour set.
std::string net(const std::string& transitions) {
  return "colspn [n] { constants: double k = 0.5; colorsets: C = {1..3}; Small = C[c < 3]; variables: C : x; C : y;"
         " C : c; places: C p = all; C q = 0`all; Small s = 1`1 ++ 1`2; transitions: " +
         transitions + " }";
}

struct Instance {
  const char* name;
  // The text describe() gives for the instance: conditions first, then updates, then the rate.
  const char* arcsAndRate;
};

// Each row unfolds one net and looks up some of its instances. With x=1 and y=1 the weights in x
// ++ 2`y ++ 1`1 meet on p_1 and give 1+2+1=4; with x=2 and y=3 they stay apart as 1, 2 and 1. In
// 3`x -- 1`x -- 1`y the binding x=1, y=1 leaves 3-1-1=1 on p_1, while x=1, y=2 leaves 2 there and
// no arc on p_2, which no other term gives anything.
TEST(TransitionUnfolding, ArcsAndRatesOfInstances) {
  const struct {
    const char* what;
    std::string transitions;
    // A selection, not the full list: instances missing here are not checked, so a row may name
    // the telling ones alone.
    std::vector<Instance> instances;
  } cases[] = {
      {"blanks leave the rate", "t : [p >= {x}] : : 2 * k;", {{"t_1", "p_1>=1 : 2*k"}}},
      {"a place name becomes the places the instance reads",
       "t : [p >= {x ++ +x}] : : k*p;",
       {{"t_1", "p_1>=1 p_2>=1 : k*(p_1+p_2)"}, {"t_3", "p_3>=1 p_1>=1 : k*(p_3+p_1)"}}},
      {"one place read", "t : [p >= {x}] : [p - {x}] : k*p;", {{"t_2", "p_2>=1 p_2-1 : k*p_2"}}},
      {"a place only increased stays a name", "t : [p >= {x}] : [q + {x}] : k*q;", {{"t_1", "p_1>=1 q_1+1 : k*q"}}},
      {"a colour in brackets after a name", "t : [p >= {x}] : : k*p[x] + 2*[x];", {{"t_3", "p_3>=1 : k*p_3+2*3"}}},
      {"a variable outside brackets is its value", "t : [p >= {x}] : : k*p*x+x2;", {{"t_2", "p_2>=1 : k*p_2*2+x2"}}},
      {"guarded alternatives",
       "t : [p >= {x}] : : [x=1]2*p ++ [x=2]3*p;",
       {{"t_1", "p_1>=1 : 2*p_1"}, {"t_2", "p_2>=1 : 3*p_2"}, {"t_3", "p_3>=1 : 0"}}},
      {"the alternative without guard where no guard holds",
       "t : [p >= {x}] : : [x=1]2 ++ 5;",
       {{"t_1", "p_1>=1 : 2"}, {"t_2", "p_2>=1 : 5"}}},
      {"all but one colour", "t : [p >= {all -- x}] : : p;", {{"t_2", "p_1>=1 p_3>=1 : (p_1+p_3)"}}},
      {"all but two colours",
       "t {x < y} : [p >= {all -- x -- y}] : : p;",
       {{"t_1_3", "p_2>=1 : p_2"}, {"t_1_2", "p_3>=1 : p_3"}}},
      {"weights add up per place",
       "t : [p >= {x ++ 2`y ++ 1`1}] : [q + {x ++ y}];",
       {{"t_1_1", "p_1>=4 q_1+2 : "}, {"t_2_3", "p_2>=1 p_3>=2 p_1>=1 q_2+1 q_3+1 : "}}},
      {"a difference takes only from what the others give",
       "t : [p >= {3`x -- 1`x -- 1`y}] : ;",
       {{"t_1_1", "p_1>=1 : "}, {"t_1_2", "p_1>=2 : "}}},
      {"nothing left is no arc", "t : [p >= {2`x -- 2`x}] & [q >= {x}] : ;", {{"t_1", "q_1>=1 : "}}},
      {"a part without weight names the place only on a bare condition, and one token elsewhere",
       "t : [p {x}] & [q < {x}] : [p = {x}] & [q = {2`x}];",
       {{"t_2", "p_2~0 q_2<1 p_2:=1 q_2:=2 : "}}},
      {"a weight of zero is kept", "t : [p >= {0`x}] : ;", {{"t_1", "p_1>=0 : "}}},
      {"colours outside a constrained set add no arc",
       "t : [p >= {c}] & [s >= {c}] : : s;",
       {{"t_1", "p_1>=1 s_1>=1 : s_1"}, {"t_2", "p_2>=1 s_2>=1 : s_2"}}},
      {"a transition without variables",
       "t : [p >= {1}] : ; u {1 = 2} : [p >= {1}] : ;",
       {{"t_constant", "p_1>=1 : "}}},
      {"bindings that differ in all only are one instance",
       "t : [p >= {all ++ all}] : [q + {x}] : p;",
       {{"t_1", "p_1>=2 p_2>=2 p_3>=2 q_1+1 : (p_1+p_2+p_3)"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new registry for each row, so that nothing one net enters can reach the next. Being
    // declared before the unfolder, it is also destroyed after it.
    vesk::functions::FunctionRegistry registry;
    Unfolder unfold(readNet(net(c.transitions)), registry);
    unfold(false, false);
    for (const auto& i : c.instances) {
      SCOPED_TRACE(i.name);
      // An instance is named after its transition and the values bound to the variables, so t_1_3
      // is t with x=1 and y=3. A transition without variables gets the ending _constant.
      const auto it = unfold.transitions.find(i.name);
      // An ASSERT, because the iterator is dereferenced next; a missing instance ends the whole
      // test and the remaining rows do not run.
      ASSERT_NE(it, unfold.transitions.end());
      EXPECT_EQ(describe(*it->second), i.arcsAndRate);
      EXPECT_EQ(it->second->prefix_, 1U);
    }
  }
}

// Tells apart three outcomes: an instance with arcs, one without, and no instance. The guard
// inside the arc expression of t takes away the arc for x=2 and x=3 but not the binding, so t_3 is
// still among the unfolder's transitions. The guard 1 = 2 of u belongs to the transition itself
// and leaves no binding to make an instance from.
TEST(TransitionUnfolding, InstancesWithoutArcsStayOutOfTheNet) {
  vesk::functions::FunctionRegistry registry;
  Unfolder unfold(readNet(net("t : [p >= {[x = 1]1`x}] : ; u {1 = 2} : [p >= {1}] : ;")), registry);
  unfold(false, false);
  // Only t_1 has an arc; u has no binding at all.
  EXPECT_EQ(unfold.transitions.count("t_3"), 1U);
  EXPECT_EQ(unfold.transitions.count("u_constant"), 0U);
  std::vector<std::string> names;
  for (const auto& t : unfold.result()->transitions_) names.push_back(t->name_);
  // The plain net leaves out t_2 and t_3, which the unfolder still holds.
  EXPECT_EQ(names, (std::vector<std::string>{"t_1"}));
  std::vector<std::string> places;
  for (const auto& p : unfold.result()->places_) places.push_back(p->name_);
  // Likewise p_2 and p_3 are left out, as no arc names them.
  EXPECT_EQ(places, (std::vector<std::string>{"p_1"}));
}

// Places come in the order of their colours, terms first; the plain net
// takes those an arc names in natural order, and the log lists the others
// in that order.
TEST(TransitionUnfolding, PlacesReachThePlainNetInNaturalOrder) {
  vesk::functions::FunctionRegistry registry;
  // The marking names the colours in the order 10, 2, 1, 12 and the guard in the order 2, 10, 1,
  // so neither matches the order expected below. Comparing names letter by letter would not give
  // it either, since p_10 would come before p_2.
  Unfolder unfold(
      readNet("colpn [n] { colorsets: C = {1..12}; variables: C : x; places: C p = 1`10 ++ 2`2 ++ 3`1 ++ 4`12;"
              " transitions: t {x = 2 | x = 10 | x = 1} : [p >= {x}] : ; }"),
      registry);
  vesk::aux::loglevel() = 3;
  testing::internal::CaptureStderr();
  unfold(false, false);
  const std::string log = testing::internal::GetCapturedStderr();
  vesk::aux::loglevel() = 0;
  std::string places;
  for (const auto& p : unfold.result()->places_) places += p->name_ + "=" + p->marking_ + " ";
  EXPECT_EQ(places, "p_1=3 p_2=2 p_10=1 ");
  std::set<std::string> isolated;
  for (const auto& p : unfold.result()->isolated_) isolated.insert(p->name_ + "=" + p->marking_);
  // Tokens do not save a place from being left out: p_12 holds 4 but no arc names it. The set
  // checks membership alone; the order is checked on the log below.
  EXPECT_EQ(isolated,
            (std::set<std::string>{"p_3=0", "p_4=0", "p_5=0", "p_6=0", "p_7=0", "p_8=0", "p_9=0", "p_11=0", "p_12=4"}));
  // Each search starts at the previous hit, so a line is found only if it comes after the one
  // before it. In plain text order p_11 would come ahead of p_3 and the search for it would fail.
  // The closing count is 12 colours less the 3 with arcs.
  std::size_t at = 0;
  for (const char* line : {"ilosated place p_3\n", "ilosated place p_4\n", "ilosated place p_9\n",
                           "ilosated place p_11\n", "ilosated place p_12\n", "9 ilosated places removed\n"}) {
    const std::size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << log.substr(at);
    at = found;
  }
}

TEST(TransitionUnfolding, EmptyGuardTextsMeanNoGuard) {
  for (const char* guard : {"", "[]"}) {
    SCOPED_TRACE(guard);
    auto coloured = readNet(net("t : [p >= {x}] : ;"));
    // Written into the net after reading, so the unfolder gets exactly this text as the guard,
    // whatever the reader itself stores for a transition without one.
    coloured->transitions_.front()->guard_ = guard;
    vesk::functions::FunctionRegistry registry;
    Unfolder unfold(coloured, registry);
    unfold(false, false);
    // Without a guard x runs over all of C, which gives three instances, each with its arc.
    EXPECT_EQ(unfold.result()->transitions_.size(), 3U);
  }
}

// Some faults show in certain bindings only. The guards x >= 1 and x = 2 both hold for x=2, so the
// message names t_2 and not t_1. In all -- x -- y the binding x=1, y=1 takes two tokens from the
// one that all gives colour 1, hence -1. In the last row t with x=1, y=1 and t_1 with y=1 both
// arrive at the name t_1_1.
TEST(TransitionUnfolding, FaultsStopTheRun) {
  const struct {
    std::string transitions;
    std::string message;
  } cases[] = {
      {"t : [p >= {x}] : : [x]*2;", "expecting guard in rate function definition\n"},
      {"t : [p >= {x}] : : 2*p[[x]];", "syntax error in rate function"},
      {"t : [p >= {x}] : : 1 ++ 2;", "t_1 rate function expression does not define a unique rate function\n"},
      {"t : [p >= {x}] : : [x >= 1]1 ++ [x = 2]2;",
       "t_2 rate function expression does not define a unique rate function\n"},
      {"t : [p >= {1`x -- 2`x}] : ;",
       "negative weight in arc expression: p --> 1`x--2`x gives transition t_1 the weight -1 on place p_1"},
      {"t : [p >= {all -- x -- y}] : ;",
       "negative weight in arc expression: p --> all--x--y gives transition t_1_1 the weight -1 on place p_1"},
      {"t : [p >= {x ++ y}] : ; t_1 : [p >= {y}] : ;",
       "unfolded transition name t_1_1 is given by binding (x=1, y=1) of transition t and by binding (y=1) of "
       "transition t_1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.transitions);
    vesk::functions::FunctionRegistry registry;
    Unfolder unfold(readNet(net(c.transitions)), registry);
    try {
      unfold(false, false);
      // Not reached when the fault is found, since the call above throws.
      ADD_FAILURE() << "no error";
    } catch (const vesk::exc::Exc& e) {
      // The whole text is compared, including the line break at the end of some messages.
      EXPECT_EQ(e.getMsg(), c.message);
    }
  }
}

// Interrupts the run as soon as a transition's binding is handed out.
class InterruptingEngine : public vesk::unfolding::idd_guard_representation {
 public:
  using idd_guard_representation::idd_guard_representation;
  // The unfolder takes its engine as a template argument, so this function hides the base's and is
  // called without being virtual. The base's result serves to tell a binding from the end; a
  // binding is handed on as this object, which holds it.
  InterruptingEngine* next() {
    auto* solution = idd_guard_representation::next();
    // In the net below x belongs to transition t alone, so an enumeration over other names, such
    // as c for the set Small, does not set the flag.
    for (const auto& v : variableNames())
      if (solution != nullptr && v == "x") PROG_WAS_INTERRUPTED = true;
    return solution == nullptr ? nullptr : this;
  }
};

TEST(TransitionUnfolding, AnInterruptStopsTheBindings) {
  vesk::functions::FunctionRegistry registry;
  vesk::unfolding::net_unfolder<InterruptingEngine> unfold(readNet(net("t : [p >= {x}] : ;")), registry);
  EXPECT_THROW(unfold(false, false), vesk::exc::InterruptExc);
  // Cleared before the next test, as the flag is shared by the whole process.
  PROG_WAS_INTERRUPTED = false;
  // The flag is set while the first binding is handed out, and the run must stop before it stores
  // an instance for it.
  EXPECT_TRUE(unfold.transitions.empty());
}

}  // namespace
