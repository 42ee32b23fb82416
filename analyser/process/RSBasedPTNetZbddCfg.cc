/*
 * Supplies the zero-suppressed-diagram bodies for the static operations that RSBasedPTNetCfg only
 * declares. Memory presets and boolean formulas go straight to free functions, while the MCC input
 * goes through a reader object that lives for one call. Parsed CTL formulas are returned through
 * the caller's list.
 */
#include "analyser/process/RSBasedPTNetCfg.h"

#include "analyser/ctl/reader/CTLBLParser.h"
#include "analyser/dd_memory/ZbddMemoryPresets.h"
#include "analyser/mcc/ZbddMCCParser.h"
#include "common/formula/reader/BLParser.h"
#include "common/formula/reader/FormulaNames.h"

namespace kelvor::process {

template <>
void RSBasedPTNetZbddCfg::addMemoryPresets(MemoryOption& option) {
  kelvor::dd_memory::addZbddMemoryPresets(option);
}

// Boolean formulas name places only, so the function parser is not needed.
template <>
void RSBasedPTNetZbddCfg::readCTL(vesk::functions::FunctionParser&, const std::string& fileName,
                                  CTLFormulaList& formulas, const vesk::formula::NetNames& names) {
  kelvor::ctl_bl::parseCTLFile(fileName.c_str(), formulas, &names);
}

template <>
void RSBasedPTNetZbddCfg::readMCC(vesk::functions::FunctionParser& parser, const kelvor::ptnet::PTNet* net,
                                  const std::string& fileName, CTLFormulaList& formulas, std::list<std::string>& ids) {
  kelvor::mcc::ZbddMCCParser reader(&parser);
  reader.parseMCCFile(net, fileName, formulas, ids);
}

// The parser parameter stays, unnamed, because a specialisation must match the signature the
// template declares for both variants.
template <>
RSBasedPTNetZbddCfg::Atom RSBasedPTNetZbddCfg::readFormula(vesk::functions::FunctionParser&,
                                                           const std::string& fileName) {
  return vesk::bl::parseBLFile(fileName.c_str());
}

}  // namespace kelvor::process
