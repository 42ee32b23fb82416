// Comparison of two linear functions on a set of markings of a 1-bounded
// net, decided by the partial sum along a path: results are memoised by
// (node, partial sum), and a sub-diagram whose remaining sums cannot change
// the outcome is kept or dropped whole. A variable that a path jumps over
// is 0 there and adds nothing.
#pragma once

#include "common/functions/eval/LinearComparison.h"
#include "common/functions/eval/LinearForm.h"
#include "common/zbdd/Zbdd.h"

// Zbdd::abstractLinear is declared with the package (Zbdd.h).
