#include "common/unfolding/IddPathIterator.h"

#include "common/exc/Exc.h"
#include "common/idd/Node.h"

namespace vesk::unfolding {

using idd::Idd;

idd_path_iterator::state::state(uint32_t node) : node(node) {
  const idd::Node& n = Idd::getNode(node);
  bound = n.bounds.begin();
  child = n.children.begin();
}

idd_path_iterator::idd_path_iterator(const Idd& diagram) { path.push_back(std::make_shared<state>(diagram.getRoot())); }

bool idd_path_iterator::enter_(uint32_t child) {
  if (child == Idd::ALL) return true;
  path.push_back(std::make_shared<state>(child));
  return false;
}

void idd_path_iterator::makeStep() {
  while (!path.empty()) {
    state& s = *path.back();
    if (!s.started) {
      s.started = true;
      // Only a root can be the terminal: a diagram without levels, whose
      // one path is the empty binding.
      if (s.node == Idd::ALL) return;
      while (!s.bound.atEnd() && *s.child == Idd::EMPTY) {
        s.value = static_cast<int>(*s.bound);
        ++s.bound;
        ++s.child;
      }
      if (s.bound.atEnd()) {
        throw exc::Exc(VESK_HERE, "unbounded interval met in idd_path_iterator\n");
      }
      if (enter_(*s.child)) return;
      continue;
    }
    if (s.bound.atEnd()) {
      // The terminal root after its one binding.
      path.pop_back();
      return;
    }
    ++s.value;
    if (static_cast<uint32_t>(s.value) < *s.bound) {
      if (enter_(*s.child)) return;
      continue;
    }
    // The next interval whose child is not empty; value is its lower bound.
    for (;;) {
      ++s.bound;
      ++s.child;
      if (s.bound.atEnd() || *s.child != Idd::EMPTY) break;
      s.value = static_cast<int>(*s.bound);
    }
    if (s.bound.atEnd()) {
      if (*s.child != Idd::EMPTY) throw exc::Exc(VESK_HERE, "unbounded interval met in idd_path_iterator\n");
      path.pop_back();
      continue;
    }
    if (enter_(*s.child)) return;
  }
}

}  // namespace vesk::unfolding
