// The diagram variants of the analysis: the types the analysis template
// works with. They hold no data and no operations.
#pragma once

#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "analyser/net_dd/PTNetIddConfig.h"
#include "common/formula/ILFormula.h"
#include "common/idd/Idd.h"

namespace kelvor::process {

struct RSBasedPTNetIddCfg {
  using DD = vesk::idd::Idd;
  using NetCfg = kelvor::ptnet_idd::PTNetIddConfig;
  using NetDD = kelvor::net_dd::ALBasedNetDDInterface<NetCfg>;
  using Atom = vesk::il::ILFormula;
};

}  // namespace kelvor::process
