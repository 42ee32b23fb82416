// The default diagram variant of the analysis: Interval Decision Diagrams
// and interval-logic atoms. The types fix what the analysis template works
// with; the operations are the few steps where the two variants differ.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "analyser/ctl/CTLFormula.h"
#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "analyser/net_dd/PTNetIddConfig.h"
#include "analyser/dd_memory/DDInitParams.h"
#include "analyser/options/OneOfOption.h"
#include "common/formula/ILFormula.h"
#include "common/idd/Idd.h"

namespace vesk::functions {
class FunctionParser;
}

namespace kelvor::process {

struct RSBasedPTNetIddCfg {
  using DD = vesk::idd::Idd;
  using NetCfg = kelvor::ptnet_idd::PTNetIddConfig;
  using NetDD = kelvor::net_dd::ALBasedNetDDInterface<NetCfg>;
  using Atom = vesk::il::ILFormula;
  using MemoryOption = kelvor::options::OneOfOption<std::shared_ptr<kelvor::dd_memory::DDInitParams<DD>>, false>;
  using CTLFormulaList = std::list<kelvor::ctl::CTLFormula<Atom>>;

  // Any bounded net.
  static constexpr bool oneBounded = false;

  static void addMemoryPresets(MemoryOption& option);
  static void readCTL(vesk::functions::FunctionParser& parser, const std::string& fileName,
                      CTLFormulaList& formulas);
  static void readMCC(vesk::functions::FunctionParser& parser, const kelvor::ptnet::PTNet* net,
                      const std::string& fileName, CTLFormulaList& formulas, std::list<std::string>& ids);
  static Atom readFormula(vesk::functions::FunctionParser& parser, const std::string& fileName);
};

}  // namespace kelvor::process
