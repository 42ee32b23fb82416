// Walks the paths of a diagram one complete path at a time, depth first
// and in lexicographic order: level 0 most significant, values ascending.
// The path holds one state per level from the root down, each with the
// current value of its level.
//
// Made for diagrams whose every path passes one node per level and whose
// last, unbounded interval always leads to the empty set: that interval is
// never entered (a non-empty one raises vesk::exc::Exc).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/idd/Idd.h"
#include "common/ulist/UList.h"

namespace vesk::unfolding {

class idd_path_iterator {
 public:
  struct state {
    explicit state(uint32_t node);

    uint32_t node;
    // On the upper bound of the current interval; at the end in the last.
    ulist::ULItor bound;
    // The current interval's child, moved with bound.
    ulist::ULItor child;
    int value = 0;
    bool started = false;
  };

  idd_path_iterator() = default;
  // A path of one fresh state for the root. The diagram must stay alive
  // while the iterator is used.
  explicit idd_path_iterator(const idd::Idd& diagram);

  // Moves to the next complete path; an empty path is the end.
  void makeStep();

  std::vector<std::shared_ptr<state>> path;

 private:
  // Pushes a fresh state for child unless it is the terminal; true when the
  // path is complete.
  bool enter_(uint32_t child);
};

}  // namespace vesk::unfolding
