/*
 * Keeps a multimap sorted by time and, per transition, an iterator into it, so RemoveElem() needs
 * no search by time. Multimap iterators survive other insertions and erasures, which keeps the
 * stored ones valid.
 */
#include "analyser/simulation/TimeEventTimeline.h"

namespace kelvor::simulation {

TimeEventTimeline::~TimeEventTimeline() = default;

void TimeEventTimeline::InsertTimeEvent(long t, double time) {
  if (pending.count(t) != 0) return;
  // upper_bound keeps the insertion order among equal times.
  pending.emplace(t, events.insert(events.upper_bound(time), {time, t}));
}

void TimeEventTimeline::RemoveElem(long t) {
  const auto it = pending.find(t);
  if (it == pending.end()) return;
  // The event goes first, because its iterator lives in the entry erased next.
  events.erase(it->second);
  pending.erase(it);
}

void TimeEventTimeline::Clear() {
  events.clear();
  pending.clear();
}

EventBatch TimeEventTimeline::GetTimeEvent(double x) const {
  EventBatch batch;
  if (events.empty()) return batch;
  const double e = events.begin()->first;
  if (e > x || e < 0) return batch;
  const auto range = events.equal_range(e);
  batch.insert(range.first, range.second);
  return batch;
}

double TimeEventTimeline::GetTimeEventTime(double x) const {
  if (events.empty()) return x;
  const double e = events.begin()->first;
  return e <= x ? e : x;
}

}  // namespace kelvor::simulation
