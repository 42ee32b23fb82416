// A path through the state space as a sequence of steps, optionally ending
// in a cycle. A step is a transition; a null step stays in a dead state.
#pragma once

#include <cstdint>
#include <deque>
#include <ostream>

#include "common/exc/Exc.h"

namespace kelvor::witness {

template <class T>
class Witness {
 public:
  Witness() = default;

  const std::deque<T>& getSteps() const { return steps; }
  std::size_t size() const { return steps.size(); }
  bool empty() const { return steps.empty(); }
  bool hasCycleStart() const { return hasCycle; }
  bool isSingleStep() const { return isStep; }

  // Makes this witness the one-step witness of a step generator.
  void setStep(T step) {
    steps.assign(1, step);
    hasCycle = false;
    cycStart = 0;
    isStep = true;
  }

  // Puts the steps of other in front of this witness's steps.
  void prepend(const Witness& other) {
    if (other.steps.empty()) return;
    if (other.isStep) {
      const bool wasEmpty = steps.empty();
      steps.push_front(other.steps.front());
      isStep = wasEmpty;
      if (hasCycle) ++cycStart;
      return;
    }
    if (hasCycle && other.hasCycle) throw vesk::exc::Exc(where(__LINE__), "Can not append witnesses with cycles");
    steps.insert(steps.begin(), other.steps.begin(), other.steps.end());
    if (other.hasCycle)
      setCycStart(other.getCycStart());
    else if (hasCycle)
      setCycStart(other.steps.size() + getCycStart());
    isStep = false;
  }

  void setCycStart(uint64_t i) {
    if (i >= steps.size()) throw vesk::exc::Exc(where(__LINE__), "False cycle start");
    cycStart = i;
    hasCycle = true;
  }
  uint64_t getCycStart() const {
    if (!hasCycle) throw vesk::exc::Exc(where(__LINE__), "No cycle in the witness");
    return cycStart;
  }

 private:
  static vesk::exc::Exc::FileLine where(int line) { return {"witness", line}; }

  std::deque<T> steps;
  bool hasCycle = false;
  uint64_t cycStart = 0;
  bool isStep = false;
};

// One step as text: the transition's info output, "<dead>" for a stay step.
template <class T>
void outputStep(std::ostream& os, const T& step) {
  if (step == nullptr)
    os << "<dead>";
  else
    step->infoOutput(os);
}

// One step per line; a cycle is enclosed in "(\n" ... "\n)\n".
template <class T>
std::ostream& operator<<(std::ostream& os, const Witness<T>& w) {
  const auto& steps = w.getSteps();
  const bool cyc = w.hasCycleStart();
  const uint64_t start = cyc ? w.getCycStart() : 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (cyc && i == start) os << "(\n";
    outputStep(os, steps[i]);
    if (!cyc)
      os << "\n";
    else if (i + 1 < steps.size())
      os << "\n";
    else
      os << "\n)\n";
  }
  return os;
}

}  // namespace kelvor::witness

#include "analyser/net/ptnet/PTNetFwd.h"

namespace kelvor::witness {
extern template class Witness<const kelvor::ptnet::Trans*>;
}
