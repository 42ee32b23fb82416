/*
 * Labels places with track numbers in a breadth-first walk over short steps from the single init
 * place, then types the transitions from the labels of their input places. The order in run is
 * fixed: the classify methods fill the tables the walk reads, traverse assigns labels and records
 * in connections_ how pairs of tracks meet, and finishTypes looks up the transitions still unknown
 * there before print writes everything to standard output. Roles and step lengths come from names
 * and tokens. A net that does not have the expected shape ends the run with an exception.
 */
#include "analyser/net/ptnet_structural_analysis/LeakageAnalyzer.h"

#include <cstdint>
#include <iostream>
#include <limits>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/NetOrder.h"
#include "analyser/net/ptnet/PTNet.h"
#include "common/auxi/OrderedPair.h"
#include "common/exc/Exc.h"
#include "common/exc/LogIt.h"

namespace kelvor::ptnet {

namespace {

// The values index the text table in kindText, so both must keep the same order.
enum PlaceKind : unsigned { normPlace = 0, initPlace = 1, finalPlace = 2, forkPlace = 3, joinPlace = 4 };

// The values index the table in stepText and also set the order of the step columns in the
// statistics.
enum StepKind : unsigned { unknownStep = 0, shortStep = 1, mediumStep = 2, longStep = 3 };

enum TrType : unsigned { unknown = 0, track = 1, fork = 2, join = 3, leak = 4, block = 5, final = 6 };

const char* trTypeText(TrType t) {
  switch (t) {
    case unknown: return "unknown";
    case track: return "track";
    case fork: return "fork";
    case join: return "join";
    case leak: return "leak";
    case block: return "block";
    case final: return "final";
  }
  return "";
}

// Without this overload the unscoped enum would be printed as a number.
std::ostream& operator<<(std::ostream& os, TrType t) { return os << trTypeText(t); }

const char* stepText(StepKind s) {
  static const char* texts[] = {"unknown", "short", "medium", "long"};
  return texts[s];
}

const char* kindText(PlaceKind k) {
  static const char* texts[] = {"norm", "init", "final", "fork", "join"};
  return texts[k];
}

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
// A search back from position 0 can match only at the start, so the rest of the name is not
// scanned.
bool beginsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A place without tokens is normal whatever its name says. Among marked places the first match
// wins, so a name with both _INIT and _FORK gives an init place.
PlaceKind placeKind(const Place& p, uint32_t tokens) {
  if (tokens == 0) return normPlace;
  const std::string& name = p.getName();
  if (contains(name, "_INIT")) return initPlace;
  if (contains(name, "_FORK")) return forkPlace;
  if (contains(name, "_JOIN")) return joinPlace;
  if (contains(name, "_FINAL")) return finalPlace;
  return normPlace;
}

StepKind stepKind(const Trans& t) {
  const std::string& name = t.getName();
  if (beginsWith(name, "stepShort")) return shortStep;
  if (beginsWith(name, "stepMedium")) return mediumStep;
  if (beginsWith(name, "stepLong")) return longStep;
  return unknownStep;
}

bool logging() { return vesk::aux::loglevel() >= vesk::aux::logDEBUG; }

using Label = uint64_t;
using LabelPair = vesk::aux::ordered_pair<Label>;

// The working data of one run over one net.
class Leakage {
 public:
  Leakage(const PTNet& net, const PTNetMarking& m0) : net_(net), m0_(m0) {}

  void run() {
    classifyPlaces();
    classifySteps();
    traverse();
    finishTypes();
    print();
  }

 private:
  const std::vector<Place*>& places() const { return net_.getPlaces(); }
  const std::vector<Trans*>& trans() const { return net_.getTrans(); }

  void classifyPlaces() {
    kind_.assign(places().size(), normPlace);
    unsigned nrInit = 0, nrFinal = 0;
    for (const Place* p : places()) {
      const PlaceKind k = placeKind(*p, m0_.getNrTokens(p));
      kind_[p->getIdx()] = k;
      if (k == initPlace) {
        ++nrInit;
        init_ = p->getIdx();
      } else if (k == finalPlace) {
        ++nrFinal;
      }
    }
    // With exactly one init place, init_ is unambiguous as the start of the walk. An init or final
    // place that holds no tokens was classified as normal and does not count here.
    if (nrInit != 1)
      throw vesk::exc::Exc(VESK_HERE, "Analysis failed: " + std::to_string(nrInit) + " init places were found.\n");
    if (nrFinal == 0)
      throw vesk::exc::Exc(VESK_HERE, "Analysis failed: " + std::to_string(nrFinal) + " final places were found.\n");
  }

  void classifySteps() {
    step_.assign(trans().size(), unknownStep);
    type_.assign(trans().size(), unknown);
    for (const Trans* t : trans()) {
      step_[t->getIdx()] = stepKind(*t);
      const uint32_t nrPre = net_.getNrPreArcs(t), nrPost = net_.getNrPostArcs(t);
      TrType type = unknown;
      // A step without output is block. One input and one output give final for a loop on the same
      // place and block otherwise. All other shapes, such as two inputs and two outputs, stay
      // unknown for finishTypes.
      if (nrPost == 0)
        type = block;
      else if (nrPre == 1 && nrPost == 1)
        type = (*net_.getPreArcs(t))[0]->getPlace() == (*net_.getPostArcs(t))[0]->getPlace() ? final : block;
      type_[t->getIdx()] = type;
    }
  }

  // The one output place of a short step.
  const Place* target(const Trans* t) const { return (*net_.getPostArcs(t))[0]->getPlace(); }

  Label& label(const Place* p) { return label_[p->getIdx()]; }

  // The latest type recorded for a pair replaces an earlier one, so a leak seen first gives way to
  // a join found later.
  void connect(Label a, Label b, TrType type) { connections_.insert_or_assign(LabelPair(a, b), type); }

  // The label 2L + c of a new track; labels that no longer fit in 64 bits
  // would wrap around and merge unrelated tracks.
  Label newTrack(Label l, Label c, const Place& at) const {
    // The test is rearranged so that it cannot overflow itself. For c of 0 or 1 the largest label
    // that can still be doubled is 2^63 - 1; starting from label 1, 63 doublings fit and the next
    // one is refused.
    if (l > (std::numeric_limits<Label>::max() - c) / 2)
      throw vesk::exc::Exc(VESK_HERE,
                           "Analysis failed: track labels exceed 64 bits, please check '" + at.getName() + "'\n");
    return 2 * l + c;
  }

  void queue(const Place* p) { queue_.push(p->getIdx()); }

  // The reported number is one above the count of successors: a fork place with three is reported
  // with four.
  [[noreturn]] void nodeFailure(PlaceKind k, size_t nrSucc, const Place& p) const {
    throw vesk::exc::Exc(VESK_HERE, std::string("Analysis failed: ") + kindText(k) + " node found with " +
                                        std::to_string(nrSucc + 1) + " short-distance neighbors, please check '" +
                                        p.getName() + "'\n");
  }

  // The short steps from p to a single other place that does not lie on
  // p's track or on the track p's track split from, in net order.
  std::vector<const Trans*> successors(const Place* p, Label l) const {
    // The set drops repeated arcs to the same transition and fixes the order, on which the labels
    // of fork branches depend.
    std::set<const Trans*, NetOrderLess<Trans>> result;
    // The arc list is dereferenced directly, so p must have post arcs; traverse skips places
    // without any before it calls this.
    for (const PTArc* a : *net_.getPostArcs(p)) {
      const Trans* t = a->getTrans();
      if (step_[t->getIdx()] != shortStep || net_.getNrPostArcs(t) != 1) continue;
      const Place* q = target(t);
      const Label lq = label_[q->getIdx()];
      // Integer halving gives the track a label came from: 6 and 7 both give 3. On track 1 it
      // gives 0, the label of places not reached yet, so without the test for 0 the first track
      // could never grow.
      if (q == p || lq == l || (lq != 0 && lq == l / 2)) continue;
      result.insert(t);
    }
    return {result.begin(), result.end()};
  }

  void logLine(const std::string& text) const {
    if (logging()) vesk::aux::logIt(vesk::aux::logDEBUG, true) << text;
  }

  void traverse() {
    label_.assign(places().size(), 0);
    forked_.assign(places().size(), false);
    // Labels start at 1 because 0 means not reached, and doubling 0 would never yield a new label.
    label_[init_] = 1;
    queue_.push(init_);
    logLine("starting analysis");
    while (!queue_.empty()) {
      const Place* p = places()[queue_.front()];
      queue_.pop();
      // The label is read when the place leaves the queue, so a place relabelled while waiting is
      // visited with its newer label.
      const Label l = label(p);
      const PlaceKind k = kind_[p->getIdx()];
      logLine("place " + p->getName());
      // Nothing can be followed from here, and the successor counts required below are not checked
      // for such a place.
      if (net_.getNrPostArcs(p) == 0) continue;
      const std::vector<const Trans*> succ = successors(p, l);
      logLine("post trans: " + std::to_string(succ.size()));
      switch (k) {
        case normPlace: visitNorm(*p, l, succ); break;
        case initPlace:
          if (succ.size() != 1) nodeFailure(k, succ.size(), *p);
          logLine("init");
          label(target(succ[0])) = l;
          queue(target(succ[0]));
          connect(l, l, track);
          break;
        case finalPlace:
          if (!succ.empty()) nodeFailure(k, succ.size(), *p);
          break;
        case forkPlace:
          if (succ.size() != 2) nodeFailure(k, succ.size(), *p);
          // Net order decides the branch labels: from track 3 the first target gets 6 and the
          // second 7, replacing any label they had. The recorded pair lets finishTypes recognize a
          // step that takes its inputs from the parent and a branch.
          for (Label c = 0; c < 2; ++c) {
            const Place* q = target(succ[c]);
            const Label lq = newTrack(l, c, *p);
            label(q) = lq;
            connect(l, lq, fork);
            queue(q);
            logLine("fork: " + std::to_string(l) + "," + std::to_string(lq));
          }
          break;
        case joinPlace:
          if (succ.empty() || succ.size() > 2) nodeFailure(k, succ.size(), *p);
          // The track goes on under the join place's own label without another doubling. Targets
          // that already have a label are left alone and not queued.
          for (const Trans* t : succ) {
            const Place* q = target(t);
            if (label(q) != 0) continue;
            logLine("track");
            label(q) = l;
            connect(l, l, track);
            queue(q);
          }
          break;
      }
    }
  }

  // A fresh place after a normal one: a join place starts the joined track.
  void extendTrack(const Place& p, const Place* q, Label l) {
    if (kind_[q->getIdx()] == joinPlace) {
      const Label lq = newTrack(l, 0, p);
      label(q) = lq;
      connect(l, lq, join);
    } else {
      label(q) = l;
      connect(l, l, track);
    }
  }

  // With no successor the track simply ends, as the loop below has nothing to do.
  void visitNorm(const Place& p, Label l, const std::vector<const Trans*>& succ) {
    if (succ.size() > 2) nodeFailure(normPlace, succ.size(), p);
    if (succ.size() == 1) {
      logLine("track");
      const Place* q = target(succ[0]);
      const Label lq = label(q);
      if (lq == 0) {
        extendTrack(p, q, l);
        queue(q);
      } else if (lq < l) {
        if (kind_[q->getIdx()] == joinPlace) {
          connect(lq, l, join);
        } else {
          label(q) = l;
          connect(l, l, track);
          queue(q);
        }
      }
      return;
    }
    for (const Trans* t : succ) {
      const Place* q = target(t);
      const Label lq = label(q);
      if (lq == 0) {
        logLine("track");
        extendTrack(p, q, l);
        // Remembers that the place got its first label from a normal place with two successors.
        // Below, a labelled place without this flag was reached another way, and the meeting
        // counts as a leak.
        forked_[q->getIdx()] = true;
        queue(q);
      } else if (!forked_[q->getIdx()]) {
        logLine("leak");
        connect(lq, l, leak);
      } else if (kind_[q->getIdx()] == joinPlace) {
        connect(lq, l, join);
      } else if (lq < l) {
        logLine("track");
        label(q) = l;
        connect(l, l, track);
      }
    }
  }

  // A step from two tracks is what the walk saw between them, else a leak.
  void finishTypes() {
    for (const Trans* t : trans()) {
      // Types set by classifySteps stand, and an unknown step with other than two pre arcs stays
      // unknown.
      if (type_[t->getIdx()] != unknown || net_.getNrPreArcs(t) != 2) continue;
      const auto& pre = *net_.getPreArcs(t);
      // No recorded pair contains the label 0, so a step with an input place that was never
      // reached becomes a leak. Two inputs on one track give the pair of that label with itself,
      // normally recorded as track.
      const auto found = connections_.find(LabelPair(label(pre.front()->getPlace()), label(pre.back()->getPlace())));
      type_[t->getIdx()] = found == connections_.end() ? leak : found->second;
    }
  }

  void print() const {
    std::ostream& os = std::cout;
    os << "\nplace labels:\n";
    for (const Place* p : places()) os << p->getName() << " = " << label_[p->getIdx()] << "\n";
    os << "\ntransition types:\n";
    for (const Trans* t : trans()) os << t->getName() << " = " << type_[t->getIdx()] << "\n";

    std::map<Label, unsigned> perLabel;
    // Places the walk never reached are counted under label 0, which the map puts first.
    for (Label l : label_) ++perLabel[l];
    os << "\nplace statistics:\n"
       << "label = count:\n";
    for (const auto& [l, n] : perLabel) os << l << " = " << n << "\n";

    std::map<TrType, std::map<StepKind, unsigned>> perType;
    // Entries arise only for combinations that occur, so the table shows no zero counts.
    for (const Trans* t : trans()) ++perType[type_[t->getIdx()]][step_[t->getIdx()]];
    os << "\ntransition statistics:\n"
       << "type:\tstep(count)\n";
    for (const auto& [type, steps] : perType) {
      os << type << ":";
      for (const auto& [s, n] : steps) os << "\t" << stepText(s) << "(" << n << ")";
      os << "\n";
    }
  }

  const PTNet& net_;
  const PTNetMarking& m0_;
  std::vector<PlaceKind> kind_;
  size_t init_ = 0;
  std::vector<StepKind> step_;
  std::vector<TrType> type_;
  // By place index; 0 until the walk reaches the place.
  std::vector<Label> label_;
  std::vector<bool> forked_;
  std::queue<uint32_t> queue_;
  // Filled during the walk and read by finishTypes.
  std::map<LabelPair, TrType> connections_;
};

}  // namespace

// Each call works on a fresh Leakage, so nothing carries over between nets. The result is true
// whenever the run finishes; a failed analysis leaves as an exception, before anything is printed
// to standard output.
bool LeakageAnalyzer::analyzeNet(const PTNet& net, const PTNetMarking& m0) {
  Leakage(net, m0).run();
  return true;
}

std::string LeakageAnalyzer::getDesc() const { return "try to detect leakage transitions"; }

}  // namespace kelvor::ptnet
