#include "analyser/ctl/reader/CTLParser.h"

#include <cstdarg>
#include <cstdio>

#include "analyser/ctl/reader/CtlIlReaderState.h"

extern FILE* ctl_il_in;

int ctl_il_LineNr = 1;

namespace kelvor::ctl_il_impl {

State reader;

std::string parseErrorText() {
  return "CTL parse error in line " + std::to_string(ctl_il_LineNr) + " at token " + reader.currentToken + "\n";
}

}  // namespace kelvor::ctl_il_impl

void ctl_il_lexerr(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vesk::formula::recordScannerError(kelvor::ctl_il_impl::reader.failure, vesk::exc::Exc::FileLine{"ctl_il_lex", 422},
                                    ctl_il_LineNr, format, args);
  va_end(args);
}

namespace kelvor::ctl_il {

namespace {

using namespace kelvor::ctl_il_impl;

const vesk::formula::GeneratedReader kReader{ctl_il_parse, resetScanner, prepareStringParse, &ctl_il_in,
                                             &ctl_il_LineNr};

// A parse the grammar ends without a recorded failure is a syntax error.
void refuseFailed(int rc) {
  if (rc != 0) throw parseErrorText();
}

}  // namespace

int CTLParser::parseCTLFile(const char* path, std::list<Formula>& formulas) {
  return vesk::formula::readFile(reader, kReader, parser_, path, formulas, vesk::exc::Exc::FileLine{"ctl_il", 635},
                                 "Could not open the file ", refuseFailed);
}

void CTLParser::parseManyCTLStr(const std::string& text, std::list<Formula>& formulas) {
  vesk::formula::readString(reader, kReader, parser_, text, formulas, refuseFailed);
}

CTLParser::Formula CTLParser::parseCTLStr(const std::string& text) {
  std::list<Formula> formulas;
  parseManyCTLStr(text, formulas);
  return formulas.front();
}

}  // namespace kelvor::ctl_il
