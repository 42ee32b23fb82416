#include "analyser/ctl/reader/CTLBLParser.h"

#include <cstdarg>
#include <cstdio>

#include "analyser/ctl/reader/CtlBlReaderState.h"

extern FILE* ctl_bl_in;

int ctl_bl_LineNr = 1;

namespace kelvor::ctl_bl_impl {

State reader;

}  // namespace kelvor::ctl_bl_impl

void ctl_bl_lexerr(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vesk::formula::recordScannerError(kelvor::ctl_bl_impl::reader.failure, vesk::exc::Exc::FileLine{"ctl_bl_lex", 299},
                                    ctl_bl_LineNr, format, args);
  va_end(args);
}

namespace kelvor::ctl_bl {

namespace {

using namespace kelvor::ctl_bl_impl;

const vesk::formula::GeneratedReader kReader{ctl_bl_parse, resetScanner, prepareStringParse, &ctl_bl_in,
                                             &ctl_bl_LineNr};

// A parse the grammar ends without a recorded failure.
void refuseFailed(int rc) {
  if (rc != 0)
    throw vesk::exc::ParseExc(VESK_HERE, "CTL formulas not read (line: " + std::to_string(ctl_bl_LineNr) + ")");
}

}  // namespace

// Boolean atoms hold no function texts: the function parser stays as it is.
int parseCTLFile(const char* path, std::list<Formula>& formulas) {
  return vesk::formula::readFile(reader, kReader, nullptr, path, formulas, vesk::exc::Exc::FileLine{"ctl_bl", 377},
                                 "Could not open the fble ", refuseFailed);
}

void parseManyCTLStr(const std::string& text, std::list<Formula>& formulas) {
  vesk::formula::readString(reader, kReader, nullptr, text, formulas, refuseFailed);
}

Formula parseCTLStr(const std::string& text) {
  std::list<Formula> formulas;
  parseManyCTLStr(text, formulas);
  return formulas.front();
}

}  // namespace kelvor::ctl_bl
