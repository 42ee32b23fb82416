/*
 * Examines the net structure together with the initial marking before any diagram is built. The
 * duplicate check and the two place checks fold the arcs of one node into an accumulator, which
 * sums them per neighbour, and then judge these weights. The duplicate check only reports, while
 * the siphon and constant-place checks also set flags on the net itself. The last two functions
 * pass the net to managers that run the model's standard checks and the leakage analysis.
 */
#include "analyser/process/DriverNetChecks.h"

#include <functional>
#include <iostream>
#include <set>

#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet_check/BasicSafetyCheck.h"
#include "analyser/net/ptnet_check/NetChecks.h"
#include "analyser/net/ptnet_check/PTNetCheckManager.h"
#include "analyser/net/ptnet_structural_analysis/LeakageAnalyzer.h"
#include "analyser/net/ptnet_structural_analysis/PTNetStructuralAnalysisManager.h"

namespace kelvor::process {

using kelvor::ptnet::Place;
using kelvor::ptnet::PTArc;
using kelvor::ptnet::PTNet;
using kelvor::ptnet::TPArc;
using kelvor::ptnet::Trans;

namespace {

// Boost's hash_combine step, kept for the grouping hash.
uint64_t combine(uint64_t s, uint64_t v) { return s ^ (v + 0x9e3779b9ull + (s << 6) + (s >> 2)); }

using PlaceSet = std::set<Place*, kelvor::ptnet::NetOrderLess<Place>>;
using TransSet = std::set<Trans*, kelvor::ptnet::NetOrderLess<Trans>>;

// The line break goes before each name but the first, so the output ends without one and the
// caller adds its own. An empty set writes nothing.
template <class Set>
void writeNames(std::ostream& out, const Set& s) {
  bool first = true;
  for (const auto* e : s) {
    if (!first) out << "\n";
    out << e->getName();
    first = false;
  }
}

}  // namespace

// Builds a hash and an exact summary from the folded arcs in the same pass. Both depend on the
// order of the places, so equal transitions match only because weights() yields places in one
// fixed order.
bool DuplicateIdenticalTransitions::check(const Trans* t, bool incidenceOnly) {
  uint64_t h = 0;
  TransSummary summary;
  for (const auto& [place, w] : weights()) {
    uint64_t s = combine(0, std::hash<const Place*>()(place));
    if (incidenceOnly) {
      // A place that gets back what was taken has no net effect and is left out. A transition with
      // pre 1 and post 1 on p and post 1 on q thus matches one that has only post 1 on q.
      if (w->pre == w->post && !w->reset) continue;
      s = combine(s, w->pre);
      s = combine(s, w->post);
      s = combine(s, w->reset ? 1 : 0);
      // Read and inhibitor weights are stored as 0, so transitions that differ only in them
      // compare equal in this mode.
      summary.emplace_back(place, w->pre, w->post, 0, 0, w->reset);
    } else {
      s = combine(s, w->pre);
      s = combine(s, w->post);
      s = combine(s, w->read);
      s = combine(s, w->inhibitor);
      s = combine(s, w->reset ? 1 : 0);
      summary.emplace_back(place, w->pre, w->post, w->read, w->inhibitor, w->reset);
    }
    h = combine(h, s);
  }
  auto& groups = (*groups_)[h];
  for (auto& g : groups) {
    if (g.summary == summary) {
      g.trans.push_back(t);
      return true;
    }
  }
  // The first transition of a group returns false and only later ones return true. The summary may
  // be moved because the comparisons above are finished.
  groups.push_back(DuplicateGroup{std::move(summary), {t}});
  return false;
}

void TokensChecker::check(PlaceSet& s, const kelvor::ptnet::PTNetMarking& m0) const {
  for (const auto& [place, w] : weights()) {
    const uint32_t k = m0.getNrTokens(place);
    // A place is dropped once its tokens satisfy one transition. With k = 2, pre = 1 and read = 3
    // it stays in s, because the read test fails.
    if (k >= w->pre && k >= w->read && k < w->inhibitor) s.erase(const_cast<Place*>(place));
  }
}

bool checkDuplicateIdenticalTransitions(const PTNet& net, bool incidenceOnly, std::ostream& out) {
  std::cerr << "check for duplicate identical transitions"
            << "\n";
  DuplicateGroupMap groups;
  bool found = false;
  for (const Trans* t : net.getTrans()) {
    // A new accumulator for each transition keeps the arcs of different transitions apart; the
    // groups are shared through the reference.
    DuplicateIdenticalTransitions accu(groups);
    if (auto pre = net.getPreArcs(t))
      for (const PTArc* a : *pre) accu(a);
    if (auto post = net.getPostArcs(t))
      for (const TPArc* a : *post) accu(a);
    if (accu.check(t, incidenceOnly)) found = true;
  }
  if (!found) {
    std::cerr << "ok"
              << "\n";
    return true;
  }
  std::cerr << "found"
            << "\n";
  // Groups come out in hash order, and the hash includes place addresses, so the order of the
  // lines carries no meaning. Within a line the transitions keep the net's order.
  for (const auto& [hash, list] : groups) {
    for (const auto& g : list) {
      if (g.trans.size() < 2) continue;
      for (const Trans* t : g.trans) out << t->getName() << " ";
      out << "\n";
    }
  }
  return true;
}

// Starts from all places and all transitions and removes what can change or fire. What remains is
// a set of places no remaining step can fill, and the transitions that wait for them.
bool checkMaximalUnmarkedSiphon(PTNet& net, const kelvor::ptnet::PTNetMarking& m0, std::ostream& out) {
  std::cerr << "check for maximal unmarked siphon"
            << "\n";
  PlaceSet s(net.getPlaces().begin(), net.getPlaces().end());
  TransSet d(net.getTrans().begin(), net.getTrans().end());
  for (const Trans* t : net.getTrans()) {
    auto pre = net.getPreArcs(t);
    if (pre == nullptr) continue;
    TokensChecker checker;
    for (const PTArc* a : *pre) checker(a);
    checker.check(s, m0);
  }
  // Repeats until a round removes nothing; since both sets only shrink, equal sizes mean equal
  // sets. Say s = {p2, p3}, t1 leads from p1 to p2 and t2 from p2 to p3. With t1 visited first, t1
  // leaves d and p2 leaves s, then t2 leaves d and p3 leaves s. The next round changes nothing and
  // ends the loop.
  for (;;) {
    const size_t sizeS = s.size();
    const size_t sizeD = d.size();
    for (auto it = d.begin(); it != d.end();) {
      Trans* t = *it;
      bool stays = false;
      if (auto pre = net.getPreArcs(t)) {
        for (const PTArc* a : *pre) {
          if (s.count(a->getPlace()) != 0) {
            stays = true;
            break;
          }
        }
      }
      if (stays) {
        ++it;
        continue;
      }
      // No pre-place of t is left in s, so t may fire and its output places can receive tokens. A
      // transition without pre-arcs arrives here in the first round.
      if (auto post = net.getPostArcs(t))
        for (const TPArc* a : *post) s.erase(a->getPlace());
      it = d.erase(it);
    }
    if (s.size() == sizeS && d.size() == sizeD) break;
  }
  if (s.empty() && d.empty()) {
    std::cerr << "ok"
              << "\n";
    return true;
  }
  std::cerr << "found"
            << "\n";
  out << "The net has a maximal unmarked siphon:\n";
  writeNames(out, s);
  out << "\n\nThe net has transition(s) that can never fire:\n";
  writeNames(out, d);
  out << "\n"
      << "\n";
  // Setting the flags is justified by the loop's end state: a transition outside d has had its
  // output places removed from s, and each one in d still has a pre-place in s.
  for (Place* p : s) p->setFixed(true);
  for (Trans* t : d) t->setDead(true);
  return true;
}

// Decides from the arcs alone, so the marking has no name here. A place without arcs has no
// weights to fail the test and counts as constant.
bool checkConstantPlaces(PTNet& net, const kelvor::ptnet::PTNetMarking&, std::ostream& out) {
  std::cerr << "check for constant places"
            << "\n";
  uint32_t count = 0;
  for (Place* p : net.getPlaces()) {
    ConstantPlaces accu;
    if (auto pre = net.getPreArcs(p))
      for (const TPArc* a : *pre) accu(a);
    if (auto post = net.getPostArcs(p))
      for (const PTArc* a : *post) accu(a);
    bool constant = true;
    for (const auto& [trans, w] : accu.weights()) {
      // Equal weights mean that firing puts back what it takes. A reset can change the token count
      // regardless of the weights, so it rules the place out.
      if (w->pre != w->post || w->reset) {
        constant = false;
        break;
      }
    }
    if (!constant) continue;
    out << p->getName() << "\n";
    p->setFixed(true);
    ++count;
  }
  if (count > 0)
    std::cerr << "found " << count << " constant places\n";
  else
    std::cerr << "ok"
              << "\n";
  return true;
}

void runNetChecks(const PTNet& net, const kelvor::ptnet::PTNetMarking& m0, bool oneBounded) {
  kelvor::ptnet::PTNetCheckManager manager;
  manager.addCheck(std::make_shared<kelvor::ptnet::PlTrCheck>(true));
  manager.addCheck(std::make_shared<kelvor::ptnet::TrWoPrePlCheck>(true));
  // The position matters, as checks are added in the order in which they are to run. Four checks
  // are added without the 1-bounded variant and five with it.
  if (oneBounded) manager.addCheck(std::make_shared<kelvor::ptnet::BasicSafetyCheck>(true));
  manager.addCheck(std::make_shared<kelvor::ptnet::AtLeastOneTrEnCheck>(false));
  manager.addCheck(std::make_shared<kelvor::ptnet::NeverFireTrCheck>(false));
  manager.checkNet(net, m0);
}

void runLeakageAnalysis(const PTNet& net, const kelvor::ptnet::PTNetMarking& m0) {
  kelvor::ptnet::PTNetStructuralAnalysisManager manager;
  manager.addAnalyzer(std::make_shared<kelvor::ptnet::LeakageAnalyzer>(true));
  manager.analyzeNet(net, m0);
}

}  // namespace kelvor::process
