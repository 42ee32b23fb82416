/*
 * Turns CTL text from a file or a string into formulas by running the generated scanner and
 * grammar. All entry points work on one global reader, so two parses must not overlap; each passes
 * on parser_ for function texts and refuseFailed to judge the grammar's return code.
 */
#include "analyser/ctl/reader/CTLParser.h"

#include "analyser/ctl/reader/CtlIlReaderState.h"

namespace kelvor::ctl_il_impl {

// Line and token come from the reader at the moment of the call, so build the text before the
// reader is cleared.
std::string parseErrorText(const std::string& note) {
  return "CTL parse error in line " + std::to_string(reader.lineNr) + " at token " + reader.currentToken + note + "\n";
}

}  // namespace kelvor::ctl_il_impl

namespace kelvor::ctl_il {

namespace {

using namespace kelvor::ctl_il_impl;

// A parse the grammar ends without a recorded failure is a syntax error.
void refuseFailed(int rc) {
  // The thrown object is a std::string; a handler for std::exception does not catch it.
  if (rc != 0) throw parseErrorText();
}

}  // namespace

int CTLParser::parseCTLFile(const char* path, std::list<Formula>& formulas, const vesk::formula::NetNames* names) {
  // Has to stay alive until readFile returns, as it ties names to the shared reader for this call.
  const vesk::formula::NetNamesScope<Formula> scope(reader, names);
  return vesk::formula::readFile(reader, generated, parser_, path, formulas, vesk::exc::Exc::FileLine{"ctl_il", 635},
                                 "Could not open the file ", refuseFailed);
}

void CTLParser::parseManyCTLStr(const std::string& text, std::list<Formula>& formulas) {
  vesk::formula::readString(reader, generated, parser_, text, formulas, refuseFailed);
}

CTLParser::Formula CTLParser::parseCTLStr(const std::string& text) {
  return vesk::formula::readFirst(reader, generated, parser_, text, refuseFailed);
}

}  // namespace kelvor::ctl_il
