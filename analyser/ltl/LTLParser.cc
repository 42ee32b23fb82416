/*
 * Runs the generated LTL scanner and grammar over a file or a text. Both entry points first open a
 * scope that ties names_ to the shared reader until the call returns, so it has to stand before
 * the read.
 */
#include "analyser/ltl/LTLParser.h"

#include "analyser/ltl/LTLReaderState.h"
#include "common/formula/reader/ReportingReader.h"

namespace kelvor::ltl_il {

int LTLParser::parseLTLFile(const std::string& path, std::list<ltl_il_impl::Formula>& formulas) {
  const vesk::formula::NetNamesScope<ltl_il_impl::Formula> scope(ltl_il_impl::reader, names_);
  return vesk::formula::readReportingFile(ltl_il_impl::reader, ltl_il_impl::generated, &parser_, "LTL", path, formulas);
}

ltl_il_impl::Formula LTLParser::parseLTLStr(const std::string& text) {
  const vesk::formula::NetNamesScope<ltl_il_impl::Formula> scope(ltl_il_impl::reader, names_);
  return vesk::formula::readReportingString(ltl_il_impl::reader, ltl_il_impl::generated, &parser_, "LTL", text);
}

}  // namespace kelvor::ltl_il
