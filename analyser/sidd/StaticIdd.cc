#include "analyser/sidd/StaticIdd.h"

namespace kelvor::sidd {

// The one instance the analyses use, compiled once.
template class StaticIdd_<unsigned long>;
template class SINode_<unsigned long>;

}  // namespace kelvor::sidd
