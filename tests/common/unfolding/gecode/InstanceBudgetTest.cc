// Coloured transitions whose instances cannot fit into the machine's
// memory end the run naming them, on a machine the tests pretend to be
// small: the decision diagrams know the number of bindings before the
// first instance is made, and count them for the constraint solver where
// its domains could hold too many; where bindings are no count of
// instances, the instances are counted as they come. Transitions that fit
// are not refused, also where bindings outnumber instances.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../ColouredNets.h"
#include "common/auxi/PhysicalMemory.h"
#include "common/functions/FunctionRegistry.h"
#include "common/unfolding/IddGuardRepresentation.h"
#include "common/unfolding/InstanceBudget.h"
#include "common/unfolding/NetUnfolder.h"
#include "common/unfolding/gecode/GecodeGuardRepresentation.h"
#include "support/TempDir.h"

namespace {

using vesk::unfolding::gecode_guard_representation;
using vesk::unfolding::idd_guard_representation;

// A machine of 64 KB for the test's length: some hundred instances fit,
// a thousand do not.
struct SmallMachine {
  SmallMachine() { vesk::aux::setPhysicalMemory(64 * 1024); }
  ~SmallMachine() { vesk::aux::setPhysicalMemory(0); }
};

std::string net(const std::string& transitions) {
  return "colpn [n] { colorsets: C = {1..1000}; D = {1..5}; acyclic A = {1..1000}; variables: C : x; A : z;"
         " places: C p = all; D q = all; A r = all; transitions: " +
         transitions + " }";
}

template <class R>
struct Unfolding {
  kelvor::test::TempDir dir;
  vesk::functions::FunctionRegistry registry;
  std::unique_ptr<vesk::unfolding::net_unfolder<R>> unfold;
  std::string error;

  explicit Unfolding(const std::string& text) {
    const std::string file = dir.file("n.candl");
    kelvor::test::writeFile(file, text);
    unfold = std::make_unique<vesk::unfolding::net_unfolder<R>>(kelvor::test::readNet(file), registry);
    try {
      (*unfold)(false, false);
    } catch (const vesk::unfolding::InstanceBudgetExc& e) {
      error = e.getMsg();
    }
  }
};

template <class R>
void refusedBeforeTheFirst() {
  const SmallMachine machine;
  Unfolding<R> run(net("t : [p >= {x}] : ;"));
  EXPECT_NE(run.error.find("transition t: its 1000 instances need at least "), std::string::npos) << run.error;
  EXPECT_NE(run.error.find(", more than the physical memory of 64 KB"), std::string::npos) << run.error;
  EXPECT_TRUE(run.unfold->transitions.empty());

  // A successor stays within a cyclic set: every binding makes an instance.
  Unfolding<R> next(net("t : [p >= {+x}] : ;"));
  EXPECT_NE(next.error.find("transition t: its 1000 instances need at least "), std::string::npos) << next.error;

  // The instances made before count: 5 of u, then 1000 of t.
  Unfolding<R> after(net("u : [q >= {x}] : ; t : [p >= {x}] : ;"));
  EXPECT_NE(after.error.find("its 1000 instances and the 5 made before need at least "), std::string::npos)
      << after.error;

  // The guard's bindings, not the domains', are counted: 500 of 1000 fit.
  Unfolding<R> guarded(net("t {x > 500} : [p >= {x}] : ;"));
  EXPECT_NE(guarded.error.find("transition t: its 500 instances need at least "), std::string::npos) << guarded.error;
}

TEST(InstanceBudget, TooManyInstancesAreRefusedBeforeTheFirst) {
  refusedBeforeTheFirst<idd_guard_representation>();
  refusedBeforeTheFirst<gecode_guard_representation>();
}

// Refused at the first instance that does not fit, which is not kept.
template <class R>
void countedAsTheyCome(const std::string& transition) {
  const SmallMachine machine;
  Unfolding<R> run(net(transition));
  const auto made = run.unfold->transitions.size();
  EXPECT_GT(made, 0U);
  EXPECT_LT(made, 1000U);
  EXPECT_NE(run.error.find("transition t: the " + std::to_string(made + 1) + " instances made up to t_" +
                           std::to_string(made + 1) + " need at least "),
            std::string::npos)
      << run.error;
  EXPECT_NE(run.error.find(", more than the physical memory of 64 KB"), std::string::npos) << run.error;
}

TEST(InstanceBudget, InstancesAreCountedAsTheyComeWhereBindingsAreNoCount) {
  // A successor past the end of an acyclic set is no binding: the diagrams'
  // count of bindings is no count of instances here.
  countedAsTheyCome<idd_guard_representation>("t : [r >= {+z}] : ;");
  countedAsTheyCome<gecode_guard_representation>("t : [r >= {+z}] : ;");
}

// Instances take more than the bound counted per instance: the memory the
// run holds is looked at every 4096 instances. A machine of the memory the
// test holds now lets the bound pass some hundred thousand instances.
TEST(InstanceBudget, TheMemoryHeldEndsARunWhoseInstancesTakeMoreThanCounted) {
  vesk::aux::setPhysicalMemory(vesk::aux::residentMemory());
  Unfolding<gecode_guard_representation> run(
      "colpn [n] { colorsets: C = {1..5000}; variables: C : x; places: C p = all; transitions: t : [p >= {x}] : ; }");
  vesk::aux::setPhysicalMemory(0);
  EXPECT_EQ(run.unfold->transitions.size(), 4095U);
  EXPECT_NE(run.error.find("transition t: the 4096 instances made up to t_4096 leave the run holding "),
            std::string::npos)
      << run.error;
  EXPECT_NE(run.error.find(", more than three quarters of the physical memory of "), std::string::npos) << run.error;
}

template <class R>
void fitting() {
  const SmallMachine machine;
  // A thousand bindings, one instance: they differ in `all` only.
  Unfolding<R> all(net("t : [p >= {all}] : ;"));
  EXPECT_EQ(all.error, "");
  EXPECT_EQ(all.unfold->transitions.size(), 1U);
  // A thousand bindings, five of which give a colour of q.
  Unfolding<R> outside(net("t : [q >= {x}] : ;"));
  EXPECT_EQ(outside.error, "");
  EXPECT_EQ(outside.unfold->transitions.size(), 5U);
}

TEST(InstanceBudget, BindingsThatMakeNoInstanceOfTheirOwnAreNotCounted) {
  fitting<idd_guard_representation>();
  fitting<gecode_guard_representation>();
}

}  // namespace
