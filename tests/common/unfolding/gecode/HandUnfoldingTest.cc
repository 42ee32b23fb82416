// Coloured nets of the end-to-end fixtures unfold, with either guard engine,
// to the place/transition nets written by hand beside them: the same places
// with the same markings, the same transitions with the same arcs and rates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../ColouredNets.h"
#include "common/andl/Net.h"
#include "common/functions/FunctionRegistry.h"
#include "common/unfolding/IddGuardRepresentation.h"
#include "common/unfolding/NetUnfolder.h"
#include "common/unfolding/gecode/GecodeGuardRepresentation.h"

namespace {

std::string fixture(const std::string& name) {
  const char* source = std::getenv("KELVOR_SOURCE_DIR");
  return std::string(source == nullptr ? "." : source) + "/tests/e2e/fixtures/" + name;
}

// Places with markings, then per transition its sorted conditions, sorted
// updates and rate; every list sorted, so that the order of writing does
// not count.
std::vector<std::string> described(const vesk::andl::Net& net) {
  static const char* const conditionOps[] = {" ", " = ", " < ", "?", " >= "};
  static const char* const updateOps[] = {" = ", " + ", " - "};
  std::vector<std::string> out;
  for (const auto* places : {&net.places_, &net.isolated_})
    for (const auto& p : *places) out.push_back("place " + p->name_ + " = " + p->marking_);
  for (const auto& t : net.transitions_) {
    std::vector<std::string> arcs;
    if (t->conditions_)
      for (const auto& c : *t->conditions_)
        arcs.push_back("[" + c->place_ + conditionOps[static_cast<int>(c->type_)] + c->value_ + "]");
    std::sort(arcs.begin(), arcs.end());
    std::vector<std::string> updates;
    if (t->updates_)
      for (const auto& u : *t->updates_)
        updates.push_back("[" + u->place_ + updateOps[static_cast<int>(u->type_)] + u->value_ + "]");
    std::sort(updates.begin(), updates.end());
    std::string line = "transition " + t->name_ + " :";
    for (const auto& a : arcs) line += " " + a;
    line += " :";
    for (const auto& u : updates) line += " " + u;
    out.push_back(line + " : " + t->function_);
  }
  std::sort(out.begin(), out.end());
  return out;
}

template <class R>
std::vector<std::string> unfolded(const std::string& file) {
  vesk::functions::FunctionRegistry registry;
  vesk::unfolding::net_unfolder<R> unfold(kelvor::test::readNet(file), registry);
  testing::internal::CaptureStderr();
  unfold(false, false);
  testing::internal::GetCapturedStderr();
  return described(*unfold.result());
}

TEST(HandUnfolding, ColouredNetsUnfoldToTheirHandUnfoldings) {
  for (const char* net :
       {"acyclic_successor", "constrained_set", "assigned_tokens", "coloured_rates", "implied_guard"}) {
    SCOPED_TRACE(net);
    const std::string candl = fixture(std::string(net) + ".candl");
    const std::vector<std::string> hand =
        described(*kelvor::test::readNet(fixture(std::string(net) + "_by_hand.andl")));
    EXPECT_EQ(unfolded<vesk::unfolding::idd_guard_representation>(candl), hand);
    EXPECT_EQ(unfolded<vesk::unfolding::gecode_guard_representation>(candl), hand);
  }
}

}  // namespace
