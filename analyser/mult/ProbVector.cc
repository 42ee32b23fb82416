#include "analyser/mult/ProbVector.h"

namespace kelvor::mult {

// The one instance the analyses use, compiled once.
template class ProbVector<double, unsigned long>;

}  // namespace kelvor::mult
