// The pending events of one worker's deterministic and scheduled
// transitions, at most one per transition, ordered by time and, at equal
// times, by insertion.
#pragma once

#include <map>
#include <unordered_map>

namespace kelvor::simulation {

// The events of one event time, in timeline order.
using EventBatch = std::multimap<double, long>;

class TimeEventTimeline {
 public:
  TimeEventTimeline() = default;
  virtual ~TimeEventTimeline();

  // Nothing happens when t already has a pending event.
  void InsertTimeEvent(long t, double time);
  void RemoveElem(long t);
  void Clear();
  bool empty() const { return events.empty(); }
  bool isPending(long t) const { return pending.count(t) != 0; }

  // Every event at the earliest time e; empty when there is none, when e
  // lies after x or when e is negative.
  EventBatch GetTimeEvent(double x) const;
  // The earliest event time when it is not after x, else x.
  double GetTimeEventTime(double x) const;

 private:
  EventBatch events;
  std::unordered_map<long, EventBatch::iterator> pending;
};

}  // namespace kelvor::simulation
