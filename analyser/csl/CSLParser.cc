/*
 * Runs the shared reporting reader on a file or a string, handing it the CSL reader state, the
 * generated scanner and grammar functions and the function parser.
 */
#include "analyser/csl/CSLParser.h"

#include "analyser/csl/CSLReaderState.h"
#include "common/formula/reader/ReportingReader.h"

namespace kelvor::csl {

int CSLParser::parseCSLFile(std::string path, std::list<csl_il_impl::Formula>& formulas) {
  return vesk::formula::readReportingFile(csl_il_impl::reader, csl_il_impl::generated, parser_, "CSL", path, formulas);
}

csl_il_impl::Formula CSLParser::parseCSLStr(const std::string& text) {
  return vesk::formula::readReportingString(csl_il_impl::reader, csl_il_impl::generated, parser_, "CSL", text);
}

}  // namespace kelvor::csl
