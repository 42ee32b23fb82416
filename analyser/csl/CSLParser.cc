#include "analyser/csl/CSLParser.h"

#include <cstdio>

#include "analyser/csl/CSLReaderState.h"
#include "common/formula/reader/ReportingReader.h"

extern FILE* csl_il_in;

namespace kelvor::csl {

namespace {

const vesk::formula::GeneratedReader kReader{csl_il_parse, csl_il_impl::resetScanner, csl_il_impl::prepareStringParse,
                                             &csl_il_in, &csl_il_LineNr};

}  // namespace

int CSLParser::parseCSLFile(std::string path, std::list<csl_il_impl::Formula>& formulas) {
  return vesk::formula::readReportingFile(csl_il_impl::reader, kReader, parser_, "CSL", path, formulas);
}

csl_il_impl::Formula CSLParser::parseCSLStr(const std::string& text) {
  return vesk::formula::readReportingString(csl_il_impl::reader, kReader, parser_, "CSL", text);
}

}  // namespace kelvor::csl
