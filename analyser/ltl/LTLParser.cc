#include "analyser/ltl/LTLParser.h"

#include <cstdio>

#include "analyser/ltl/LTLReaderState.h"
#include "common/formula/reader/ReportingReader.h"

extern FILE* ltl_il_in;

namespace kelvor::ltl_il {

namespace {

const vesk::formula::GeneratedReader kReader{ltl_il_parse, ltl_il_impl::resetScanner, ltl_il_impl::prepareStringParse,
                                             &ltl_il_in, &ltl_il_LineNr};

}  // namespace

int LTLParser::parseLTLFile(const std::string& path, std::list<ltl_il_impl::Formula>& formulas) {
  return vesk::formula::readReportingFile(ltl_il_impl::reader, kReader, &parser_, "LTL", path, formulas);
}

ltl_il_impl::Formula LTLParser::parseLTLStr(const std::string& text) {
  return vesk::formula::readReportingString(ltl_il_impl::reader, kReader, &parser_, "LTL", text);
}

}  // namespace kelvor::ltl_il
