// Writes the elements a check found, one per line.
#pragma once

#include <ostream>
#include <vector>

namespace kelvor::ptnet {

// Places and transitions: "name (id)" and a line end. Arcs end their
// listing line themselves.
template <class T>
void listNodes(std::ostream& os, const std::vector<T*>& nodes) {
  for (const T* n : nodes) {
    n->infoOutput(os);
    os << "\n";
  }
}

template <class T>
void listArcs(std::ostream& os, const std::vector<T*>& arcs) {
  for (const T* a : arcs) a->infoOutput(os);
}

}  // namespace kelvor::ptnet
