/*
 * Supplies the interval-diagram bodies for the static operations that the template RSBasedPTNetCfg
 * only declares, so calls through RSBasedPTNetIddCfg link to these specialisations. Each forwards
 * to a preset function or to a reader that lives for one call, and formula lists and ids come back
 * through the caller's arguments.
 */
#include "analyser/process/RSBasedPTNetCfg.h"

#include "analyser/ctl/reader/CTLParser.h"
#include "analyser/dd_memory/IddMemoryPresets.h"
#include "analyser/mcc/IddMCCParser.h"
#include "common/formula/reader/FormulaNames.h"
#include "common/formula/reader/ILParser.h"

namespace kelvor::process {

template <>
void RSBasedPTNetIddCfg::addMemoryPresets(MemoryOption& option) {
  kelvor::dd_memory::addIddMemoryPresets(option);
}

template <>
void RSBasedPTNetIddCfg::readCTL(vesk::functions::FunctionParser& parser, const std::string& fileName,
                                 CTLFormulaList& formulas, const vesk::formula::NetNames& names) {
  // The function parser stays the caller's object; the reader only gets a pointer to it.
  kelvor::ctl_il::CTLParser reader(&parser);
  reader.parseCTLFile(fileName.c_str(), formulas, &names);
}

template <>
void RSBasedPTNetIddCfg::readMCC(vesk::functions::FunctionParser& parser, const kelvor::ptnet::PTNet* net,
                                 const std::string& fileName, CTLFormulaList& formulas, std::list<std::string>& ids) {
  kelvor::mcc::IddMCCParser reader(&parser);
  reader.parseMCCFile(net, fileName, formulas, ids);
}

template <>
RSBasedPTNetIddCfg::Atom RSBasedPTNetIddCfg::readFormula(vesk::functions::FunctionParser& parser,
                                                         const std::string& fileName) {
  vesk::il::ILParser reader(parser);
  return reader.parseILFile(fileName.c_str());
}

}  // namespace kelvor::process
