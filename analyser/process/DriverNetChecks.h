// The driver's own looks at the net before any diagram exists: duplicate
// transitions, the maximal unmarked siphon and constant places. The last two
// mark places fixed and transitions dead, which every later step relies on.
//
// Findings go to the given stream (a result file or the error stream); the
// progress lines ("check for ...", "ok"/"found") always go to the error
// stream.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/net/ptnet/WeightsAccu.h"

namespace kelvor::ptnet {
class PTNetMarking;
}

namespace kelvor::process {

// The arc summary of one transition, reduced to what makes two transitions
// identical: per place (in net order) the fields that count in the mode.
using TransSummary = std::vector<std::tuple<const kelvor::ptnet::Place*, uint32_t, uint32_t, uint32_t, uint32_t, bool>>;

// Transitions whose summaries are equal, filed under their hash. The hash
// only finds candidates: transitions with equal hashes but different
// summaries form separate groups.
struct DuplicateGroup {
  TransSummary summary;
  std::vector<const kelvor::ptnet::Trans*> trans;
};
using DuplicateGroupMap = std::map<uint64_t, std::vector<DuplicateGroup>>;

class DuplicateIdenticalTransitions : public kelvor::ptnet::WeightsAccu<kelvor::ptnet::Place> {
 public:
  explicit DuplicateIdenticalTransitions(DuplicateGroupMap& groups) : groups_(&groups) {}
  ~DuplicateIdenticalTransitions() override = default;

  // Files t (whose arcs were folded in) and tells whether an identical
  // transition was filed before.
  bool check(const kelvor::ptnet::Trans* t, bool incidenceOnly);

 private:
  DuplicateGroupMap* groups_;
};

class TokensChecker : public kelvor::ptnet::WeightsAccu<kelvor::ptnet::Place> {
 public:
  ~TokensChecker() override = default;
  // Removes from s every place that alone does not stop the transition in m0.
  void check(std::set<kelvor::ptnet::Place*, kelvor::ptnet::NetOrderLess<kelvor::ptnet::Place>>& s,
             const kelvor::ptnet::PTNetMarking& m0) const;
};

class ConstantPlaces : public kelvor::ptnet::WeightsAccu<kelvor::ptnet::Trans> {
 public:
  ~ConstantPlaces() override = default;
};

// The three checks return true in every case; their results are the flags.
bool checkDuplicateIdenticalTransitions(const kelvor::ptnet::PTNet& net, bool incidenceOnly, std::ostream& out);
bool checkMaximalUnmarkedSiphon(kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetMarking& m0, std::ostream& out);
bool checkConstantPlaces(kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetMarking& m0, std::ostream& out);

// The standard checks of the net model in the driver's order; the
// 1-bounded variant adds the safety check. A failed critical check throws.
void runNetChecks(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetMarking& m0, bool oneBounded);
// The leakage analysis of DNA walker circuits.
void runLeakageAnalysis(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetMarking& m0);

}  // namespace kelvor::process
