// Comparison of two linear functions on a set of markings, decided by the
// partial sum along a path: a node reached with equal partial sums has one
// result however the values above added up, so results are memoised by
// (node, partial sum) and the walk stays polynomial where the general
// abstraction expands every assignment of the variables read so far. A
// sub-diagram whose remaining sums cannot change the outcome is kept or
// dropped whole, and runs of values with one outcome become one interval.
#pragma once

#include "common/functions/eval/LinearComparison.h"
#include "common/functions/eval/LinearForm.h"
#include "common/idd/Idd.h"

// Idd::abstractLinear is declared with the package (Idd.h).
