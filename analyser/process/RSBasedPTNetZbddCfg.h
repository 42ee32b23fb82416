// The diagram variant of the analysis for 1-bounded nets: zero-suppressed
// diagrams and boolean atoms. The types fix what the analysis template
// works with; the operations are the few steps where the two variants
// differ.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "analyser/ctl/CTLFormula.h"
#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/net_dd/ZbddNetDDInterface.h"
#include "analyser/dd_memory/DDInitParams.h"
#include "analyser/options/OneOfOption.h"
#include "common/formula/BLFormula.h"
#include "common/zbdd/Zbdd.h"

namespace vesk::functions {
class FunctionParser;
}

namespace kelvor::process {

struct RSBasedPTNetZbddCfg {
  using DD = vesk::zbdd::Zbdd;
  using NetCfg = kelvor::ptnet_zbdd::PTNetZbddConfig;
  using NetDD = kelvor::net_dd::ALBasedNetDDInterface<NetCfg>;
  using Atom = vesk::bl::BLFormula;
  using MemoryOption = kelvor::options::OneOfOption<std::shared_ptr<kelvor::dd_memory::DDInitParams<DD>>, false>;
  using CTLFormulaList = std::list<kelvor::ctl::CTLFormula<Atom>>;

  // The net checks also check that the net can be 1-bounded.
  static constexpr bool oneBounded = true;

  static void addMemoryPresets(MemoryOption& option);
  static void readCTL(vesk::functions::FunctionParser& parser, const std::string& fileName,
                      CTLFormulaList& formulas);
  static void readMCC(vesk::functions::FunctionParser& parser, const kelvor::ptnet::PTNet* net,
                      const std::string& fileName, CTLFormulaList& formulas, std::list<std::string>& ids);
  static Atom readFormula(vesk::functions::FunctionParser& parser, const std::string& fileName);
};

}  // namespace kelvor::process
