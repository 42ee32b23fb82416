/*
 * Keeps the current rates of the stochastic transitions sorted into groups and draws the next
 * transition to fire from them. checkTransition brings in each change: it evaluates the rate, has
 * updateGroup move the entry while the old rate is still stored, then corrects totalRate and
 * stores the new rate. nextTimePoint uses totalRate, and selectTransition picks a group by its sum
 * and leaves the member to drawMember. The sums are kept by adding and subtracting, so they drift
 * by rounding, and recomputeSums rebuilds them from the entries. initialiseRun must come before
 * the first check of a run, as it sets the group bounds.
 */
#include "analyser/simulation/CompositionRejection.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <random>

namespace kelvor::simulation {

// The model is held by reference and must outlive this object.
CompositionRejection::CompositionRejection(const kelvor::ctmc::MarkovModel& model, unsigned workerId,
                                           const std::vector<SimPlace>& places,
                                           const std::vector<SimTrans>& transitions, double startTime,
                                           double endTime, const kelvor::aux::IntervalSplitter& intervalSplit,
                                           MarkingPtr initialMarking, const Matrix& markingSums,
                                           const Matrix& markingSquares, const Matrix& firingSums,
                                           const std::vector<double>& spResults)
    : SimAlgorithm(workerId, places, transitions, startTime, endTime, intervalSplit, std::move(initialMarking),
                   markingSums, markingSquares, firingSums, spResults),
      model(model),
      kinds(model.getFiringKinds()),
      rateEntries(transitions.size()),
      groupSums(kGroups, 0.0),
      groups(kGroups) {
  immediateList = std::make_unique<ImmediateTransitionList>();
  timeline = std::make_unique<TimeEventTimeline>();
}

CompositionRejection::~CompositionRejection() = default;

// frexp writes a rate as m * 2^e with m in [0.5, 1), so an inner group holds rates from half its
// bound up to, but not including, the bound. A rate of 3 is 0.75 * 2^2, which gives group 14 with
// bound 4.
unsigned CompositionRejection::groupOf(double rate) {
  int e = 0;
  std::frexp(rate, &e);
  return static_cast<unsigned>(std::clamp(e, -12, 32) + 12);
}

void CompositionRejection::start(unsigned runs) {
  beginRuns(runs, "using simulative composition rejection method (MT) engine\n");
  // The three assignments move each vector to a buffer newly allocated by the calling thread, with
  // the same contents. Pointers into the old buffers become invalid.
  rateEntries = std::vector<RateEntry>(rateEntries);
  groupSums = std::vector<double>(groupSums);
  groups = std::vector<RateGroup>(groups);
  for (unsigned i = 0; i < runs; ++i) simulateRun();
}

void CompositionRejection::simulateRun() { runLoop<CompositionRejection>(); }

void CompositionRejection::initialiseRun() {
  resetRun();
  totalRate = 0;
  // Entries and member lists must be cleared together, since an entry's position is an index into
  // its group's list.
  std::fill(rateEntries.begin(), rateEntries.end(), RateEntry{});
  std::fill(groupSums.begin(), groupSums.end(), 0.0);
  for (unsigned g = 0; g < kGroups; ++g) {
    groups[g].members.clear();
    groups[g].bound = std::ldexp(1.0, static_cast<int>(g) - 12);
  }
}

void CompositionRejection::checkAllTransitions() {
  // The qualified name bypasses virtual dispatch, so an override in a derived class is not called
  // from here.
  for (unsigned t = 0; t < nrTrans; ++t) CompositionRejection::checkTransition(t);
}

void CompositionRejection::leaveGroup(unsigned t) {
  RateEntry& e = rateEntries[t];
  if (e.group == kNoGroup) return;
  RateGroup& g = groups[e.group];
  // The last member fills the gap, which makes removal constant time but changes the order of the
  // list. If t is itself the last, it is written onto itself and then popped.
  const uint64_t last = g.members.back();
  g.members[e.position] = last;
  rateEntries[last].position = e.position;
  g.members.pop_back();
  // The running sum of an emptied group would keep a rounding residue,
  // and a draw could settle on a group without members for ever.
  groupSums[e.group] = g.members.empty() ? 0.0 : groupSums[e.group] - e.rate;
  e.group = kNoGroup;
  e.position = 0;
}

void CompositionRejection::updateGroup(unsigned t, double rate) {
  RateEntry& e = rateEntries[t];
  // The negated comparison also sends a NaN rate out of the groups.
  if (!(rate > 0) || countsAsZero(rate)) {
    leaveGroup(t);
    return;
  }
  const unsigned h = groupOf(rate);
  if (h == e.group) {
    groupSums[h] += rate - e.rate;
    return;
  }
  leaveGroup(t);
  groupSums[h] += rate;
  e.group = h;
  e.position = static_cast<uint32_t>(groups[h].members.size());
  groups[h].members.push_back(t);
}

void CompositionRejection::checkTransition(unsigned t) {
  const bool en = SimAlgorithm::testEnabled(t);
  if (t >= kinds.size()) return;
  const uint32_t kind = kinds[t];
  if (kind != kelvor::ctmc::STOCHASTIC) {
    checkTimedTransition(t, kind, en);
  } else {
    RateEntry& e = rateEntries[t];
    if (en) {
      double r = stochasticRate(t);
      if (!(r > 0) || countsAsZero(r)) {
        // An enabled transition whose rate is zero cannot fire, so it is taken out of the count of
        // enabled ones.
        if (enabled[t] != 0 && nrEnabled != 0) {
          enabled[t] = 0;
          --nrEnabled;
        }
        r = 0;
      }
      // This must precede the change of e.rate, because the old rate is what gets subtracted from
      // the old group's sum. Going from 3 to 5 takes 3 off group 14, adds 5 to group 15 and raises
      // totalRate by 2.
      updateGroup(t, r);
      totalRate = totalRate - e.rate + r;
      e.rate = r;
    } else if (e.rate > 0) {
      leaveGroup(t);
      totalRate -= e.rate;
      e.rate = 0;
    }
  }
  if (countsAsZero(totalRate)) totalRate = 0;
}

double CompositionRejection::nextTimePoint() { return nextEventTime(totalRate); }

void CompositionRejection::recomputeSums() {
  totalRate = 0;
  for (unsigned g = 0; g < kGroups; ++g) {
    double s = 0;
    for (uint64_t t : groups[g].members) s += rateEntries[t].rate;
    groupSums[g] = s;
    totalRate += s;
  }
}

// Group g must have members, otherwise size() - 1 wraps around.
uint64_t CompositionRejection::drawMember(unsigned g) {
  const std::vector<uint64_t>& members = groups[g].members;
  if (g == 0 || g == kGroups - 1) {
    // The end groups hold rates of any size below or above their bound:
    // rejection against the bound would take too long for the smallest
    // and would not weigh by rate above 2^32. A search by rate is exact.
    double sum = 0;
    for (uint64_t t : members) sum += rateEntries[t].rate;
    double v = uniform01(randomEngine) * sum;
    for (uint64_t t : members)
      if (!((v -= rateEntries[t].rate) > 0)) return t;
    // Reached only when rounding leaves v above zero after the last subtraction.
    return members.back();
  }
  std::uniform_int_distribution<uint64_t> position(0, members.size() - 1);
  const double bound = groups[g].bound;
  for (;;) {
    const uint64_t t = members[position(randomEngine)];
    // In an inner group a rate is at least half the bound, so about two tries suffice on average.
    if (uniform01(randomEngine) * bound <= rateEntries[t].rate) return t;
  }
}

int32_t CompositionRejection::selectTransition() {
  if (!(totalRate > 0)) return -1;
  bool recomputed = false;
  for (;;) {
    double w = uniform01(randomEngine) * totalRate;
    unsigned g = kGroups;
    for (unsigned i = 0; i < kGroups; ++i) {
      w -= groupSums[i];
      if (!(w > 0)) {
        g = i;
        break;
      }
    }
    // Rounding left w positive after all groups, so totalRate exceeds the groups' sums. They are
    // rebuilt once and the draw is repeated.
    if (g == kGroups) {
      if (recomputed) {
        // Rounding of freshly summed rates: the last group that has any.
        while (g > 0 && groups[g - 1].members.empty()) --g;
        if (g == 0) return -1;
        --g;
      } else {
        std::cout << "error in sums, recompute sums\n";
        recomputeSums();
        std::cout << "new = " << totalRate << "\n";
        recomputed = true;
        if (!(totalRate > 0)) return -1;
        continue;
      }
    }
    // A w of exactly 0 stops at group 0 even when that group is empty, so the draw is repeated.
    if (groups[g].members.empty()) continue;
    const uint64_t t = drawMember(g);
    if (recomputed)
      std::cout << "t=" << currentTime << ", g=" << g << " (" << groups[g].bound << ") " << ", " << t << " ("
                << rateEntries[t].rate << ") \n";
    return static_cast<int32_t>(t);
  }
}

}  // namespace kelvor::simulation
