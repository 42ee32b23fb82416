/*
 * Holds the one explicit instantiation that the header's extern template declaration refers to.
 */
#include "analyser/net_dd/ZbddNetDDInterface.h"

namespace kelvor::net_dd {
template class ALBasedNetDDInterface<kelvor::ptnet_zbdd::PTNetZbddConfig>;
}
