#include "analyser/ctl/reader/CTLBLParser.h"

#include "analyser/ctl/reader/CtlBlReaderState.h"

namespace kelvor::ctl_bl {

namespace {

using namespace kelvor::ctl_bl_impl;

// A parse the grammar ends without a recorded failure.
void refuseFailed(int rc) {
  if (rc != 0)
    throw vesk::exc::ParseExc(VESK_HERE, "CTL formulas not read (line: " + std::to_string(reader.lineNr) + ")");
}

}  // namespace

// Boolean atoms hold no function texts: the function parser stays as it is.
int parseCTLFile(const char* path, std::list<Formula>& formulas, const vesk::formula::NetNames* names) {
  const vesk::formula::NetNamesScope<Formula> scope(reader, names);
  return vesk::formula::readFile(reader, generated, nullptr, path, formulas, vesk::exc::Exc::FileLine{"ctl_bl", 377},
                                 "Could not open the fble ", refuseFailed);
}

void parseManyCTLStr(const std::string& text, std::list<Formula>& formulas) {
  vesk::formula::readString(reader, generated, nullptr, text, formulas, refuseFailed);
}

Formula parseCTLStr(const std::string& text) {
  return vesk::formula::readFirst(reader, generated, nullptr, text, refuseFailed);
}

}  // namespace kelvor::ctl_bl
