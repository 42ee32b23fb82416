// The explicit enabling and firing rule on the arc summaries.
#pragma once

#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/net/ptnet/WeightsAccu.h"

namespace kelvor::ptnet {

class PTNetMarking;

// Filled with the pre arcs of one transition.
class EnChecker : public WeightsAccu<Place> {
 public:
  // Every place holds at least pre and read tokens and fewer than its
  // inhibitor bound, and no bound is at or below pre or read.
  bool checkEn(const PTNetMarking& m) const;
};

// Filled with the pre arcs of one transition.
class EmptChecker : public WeightsAccu<Place> {
 public:
  // Some place's inhibitor bound is at or below its pre or read demand.
  bool checkEmpty() const;
};

// Filled with the pre and post arcs of one transition.
class Firing : public WeightsAccu<Place> {
 public:
  // Checks every place first and changes the marking only when all pass:
  // fewer tokens than pre, or a count past 4294967295, raise
  // vesk::exc::Exc and leave the marking as it was. Fixed places keep
  // their counts. Enabling (read and inhibitor bounds) is not checked.
  bool doFire(PTNetMarking& m) const;
};

bool canNeverFire(const Trans& t);
bool isEnabled(const Trans& t, const PTNetMarking& m);
void fire(const Trans& t, PTNetMarking& m);

}  // namespace kelvor::ptnet
