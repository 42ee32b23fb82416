// Files a label under every state a walk hands over, the states numbered
// from 1 as the model checker's label file counts them.
#pragma once

#include <list>
#include <map>

namespace kelvor::sidd {

template <class IndexT>
struct MapLabels {
  std::map<IndexT, std::list<int>>* labels = nullptr;
  int label = 0;

  void operator()(IndexT i) { (*labels)[i + 1].push_back(label); }
};

}  // namespace kelvor::sidd
