// The two diagram variants of the analysis. Each fixes the types the
// analysis template works with, and its few operations are the steps where
// the variants differ (defined in RSBasedPTNetIddCfg.cc and
// RSBasedPTNetZbddCfg.cc).
#pragma once

#include <list>
#include <memory>
#include <string>

#include "analyser/ctl/CTLFormula.h"
#include "analyser/dd_memory/DDInitParams.h"
#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "analyser/net_dd/NetDDTraits.h"
#include "analyser/net_dd/PTNetIddConfig.h"
#include "analyser/net_dd/ZbddNetDDInterface.h"
#include "analyser/options/OneOfOption.h"
#include "common/formula/BLFormula.h"
#include "common/formula/ILFormula.h"
#include "common/formula/reader/FormulaNames.h"
#include "common/idd/Idd.h"
#include "common/zbdd/Zbdd.h"

namespace vesk::functions {
class FunctionParser;
}

namespace kelvor::process {

// oneBoundedNets: the net checks also check that the net can be 1-bounded.
template <class DDType, class NetConfig, class AtomType, bool oneBoundedNets>
struct RSBasedPTNetCfg : kelvor::net_dd::NetDDTraits<DDType, NetConfig> {
  using DD = DDType;
  using NetCfg = NetConfig;
  using NetDD = kelvor::net_dd::ALBasedNetDDInterface<NetCfg>;
  using Traits = kelvor::net_dd::NetDDTraits<DDType, NetConfig>;
  using Atom = AtomType;
  using MemoryOption = kelvor::options::OneOfOption<std::shared_ptr<kelvor::dd_memory::DDInitParams<DD>>, false>;
  using CTLFormulaList = std::list<kelvor::ctl::CTLFormula<Atom>>;

  static constexpr bool oneBounded = oneBoundedNets;

  static void addMemoryPresets(MemoryOption& option);
  // names: what the formulas may name.
  static void readCTL(vesk::functions::FunctionParser& parser, const std::string& fileName, CTLFormulaList& formulas,
                      const vesk::formula::NetNames& names);
  static void readMCC(vesk::functions::FunctionParser& parser, const kelvor::ptnet::PTNet* net,
                      const std::string& fileName, CTLFormulaList& formulas, std::list<std::string>& ids);
  static Atom readFormula(vesk::functions::FunctionParser& parser, const std::string& fileName);
};

// The default variant: Interval Decision Diagrams and interval-logic atoms.
using RSBasedPTNetIddCfg =
    RSBasedPTNetCfg<vesk::idd::Idd, kelvor::ptnet_idd::PTNetIddConfig, vesk::il::ILFormula, false>;
// The variant for 1-bounded nets: zero-suppressed diagrams and boolean atoms.
using RSBasedPTNetZbddCfg =
    RSBasedPTNetCfg<vesk::zbdd::Zbdd, kelvor::ptnet_zbdd::PTNetZbddConfig, vesk::bl::BLFormula, true>;

}  // namespace kelvor::process
