/*
 * Defines the Witness instance over transition pointers that the header declares extern.
 */
#include "analyser/witness/Witness.h"

#include "analyser/net/ptnet/Trans.h"

namespace kelvor::witness {
template class Witness<const kelvor::ptnet::Trans*>;
}
