// The caller's vectors of one solve. An empty slot stands for `own`.
#pragma once

#include "analyser/mult/ProbVector.h"

namespace kelvor::ctmc {

struct ComputationVectors {
  using Vector = kelvor::mult::ProbVector<double, unsigned long>;

  Vector own{0, false};
  // What the solver iterates on and leaves the answer in.
  Vector* initial = nullptr;
  // Start values in, solution out.
  Vector* result = nullptr;
  // The exit rates; the embedded solvers invert them before iterating.
  Vector* diag = nullptr;
  Vector* tmp = nullptr;
  // The right-hand side of a linear system.
  Vector* b = nullptr;

  static Vector& slot(Vector* v, Vector& own) { return v != nullptr ? *v : own; }
  Vector& initialVector() { return slot(initial, own); }
  Vector& resultVector() { return slot(result, own); }
  Vector& diagVector() { return slot(diag, own); }
  Vector& tmpVector() { return slot(tmp, own); }
  Vector& bVector() { return slot(b, own); }
};

}  // namespace kelvor::ctmc
