// "@ [i]= value" for every entry that is not exactly 0, separated by ",\n",
// then one line end.
#pragma once

#include <ostream>
#include <string>

#include "analyser/mult/VectorPrinter.h"

namespace kelvor::mult {

template <class V>
class CompressedVectorPrinter : public VectorPrinter_<V> {
 public:
  using VectorPrinter_<V>::VectorPrinter_;

  void print(V const& vector, std::string) override {
    if (!this->enabled) return;
    const typename VectorPrinter_<V>::Scope scope(*this);
    std::ostream& os = scope.os;
    bool first = true;
    for (decltype(vector.getSize()) i = 0; i < vector.getSize(); ++i) {
      const double value = vector[i];
      if (value == 0) continue;  // a NaN compares unequal and is written
      if (!first) os << ",\n";
      first = false;
      os << "@ [" << i + this->offset << "]= " << value;
    }
    os << "\n";
  }
};

}  // namespace kelvor::mult
