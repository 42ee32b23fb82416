// "index,value" per entry, zeros included, without header or label.
#pragma once

#include <ostream>
#include <string>

#include "analyser/mult/VectorPrinter.h"

namespace kelvor::mult {

// Writes one line per entry to the stream held by the scope object, or nothing when disabled; the
// offset shifts only the printed index, so with offset 1 a first entry 5 gives "1,5".
template <class V>
class CSVVectorPrinter : public VectorPrinter_<V> {
 public:
  using VectorPrinter_<V>::VectorPrinter_;

  void print(V const& vector, std::string) override {
    if (!this->enabled) return;
    const typename VectorPrinter_<V>::Scope scope(*this);
    std::ostream& os = scope.os;
    for (decltype(vector.getSize()) i = 0; i < vector.getSize(); ++i)
      os << i + this->offset << "," << vector[i] << "\n";
  }
};

}  // namespace kelvor::mult
