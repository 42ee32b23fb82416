// The vectors of one solver run, built by the engine on its own stack.
#pragma once

#include <vector>

#include "analyser/mult/ProbVector.h"
#include "analyser/mult/WeightGenerator.h"

namespace kelvor::mult {

struct MData {
  using Vector = ProbVector<double, unsigned long>;

  MData(Vector& x, Vector& y, Vector& sum, Vector& diagonal, Vector& b, WeightGenerator* generator)
      : products{&y}, x(x, true), sum(sum, true), diagonal(diagonal, true), b(b, true), generator(generator) {}

  // The first one is the product vector y; not owned.
  std::vector<Vector*> products;
  // Aliases of the caller's vectors: they release nothing.
  Vector x;
  Vector sum;
  Vector diagonal;
  Vector b;
  WeightGenerator* generator;
};

}  // namespace kelvor::mult
