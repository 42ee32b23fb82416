// The vector as a LaTeX column matrix named by the label; no indices.
#pragma once

#include <ostream>
#include <string>

#include "analyser/mult/VectorPrinter.h"

namespace kelvor::mult {

template <class V>
class LatexVectorPrinter : public VectorPrinter_<V> {
 public:
  using VectorPrinter_<V>::VectorPrinter_;

  void print(V const& vector, std::string label) override {
    if (!this->enabled) return;
    const typename VectorPrinter_<V>::Scope scope(*this);
    std::ostream& os = scope.os;
    os << "\\[  " << label << "  =  \\begin{pmatrix}";
    for (decltype(vector.getSize()) i = 0; i < vector.getSize(); ++i) os << vector[i] << "\\\\\n";
    os << "\\end{pmatrix}\\]\n";
  }
};

}  // namespace kelvor::mult
