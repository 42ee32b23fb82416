#include "analyser/ctl/reader/CTLBLParser.h"

#include <cstdarg>
#include <cstdio>

#include "analyser/ctl/reader/CtlBlReaderState.h"
#include "analyser/ctl/reader/ctl_bl.hh"
#include "common/exc/Exc.h"
#include "common/formula/reader/ReaderRun.h"

extern FILE* ctl_bl_in;

int ctl_bl_LineNr = 1;

namespace kelvor::ctl_bl_impl {

std::string currentToken;
std::string strBuf;
vesk::formula::ParseArena<std::string> texts;
vesk::formula::ParseArena<Formula> formulas;
vesk::formula::ParseArena<vesk::bl::BLFormula> atoms;
vesk::formula::ParseFailure failure;
std::string inputName;
std::list<Formula>* parsedFormulas = nullptr;

const char* keepText(const std::string& text) { return texts.keep(text)->c_str(); }

}  // namespace kelvor::ctl_bl_impl

void ctl_bl_lexerr(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vesk::formula::recordScannerError(kelvor::ctl_bl_impl::failure, vesk::exc::Exc::FileLine{"ctl_bl_lex", 299},
                                    ctl_bl_LineNr, format, args);
  va_end(args);
}

namespace kelvor::ctl_bl {

namespace {

using namespace kelvor::ctl_bl_impl;

// Every way out of a parse leaves the reader ready for the next one; a
// failed parse leaves the list empty.
class Session {
 public:
  Session(std::list<Formula>& out, FILE* file, const char* path) : out_(out), run_(resetScanner, failure, file) {
    inputName = path;
    out_.clear();
    parsedFormulas = &out_;
    ctl_bl_LineNr = 1;
    currentToken.clear();
  }
  ~Session() {
    inputName.clear();
    parsedFormulas = nullptr;
    formulas.clear();
    atoms.clear();
    texts.clear();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  int run() {
    try {
      const int rc = run_.run(ctl_bl_parse);
      if (rc != 0)
        throw vesk::exc::ParseExc(VESK_HERE, "CTL formulas not read (line: " + std::to_string(ctl_bl_LineNr) + ")");
      return rc;
    } catch (...) {
      out_.clear();
      throw;
    }
  }

 private:
  std::list<Formula>& out_;
  vesk::formula::ReaderRun run_;
};

}  // namespace

int parseCTLFile(const char* path, std::list<Formula>& formulas) {
  FILE* file = vesk::formula::openReaderFile(path, vesk::exc::Exc::FileLine{"ctl_bl", 377}, "Could not open the fble ");
  Session session(formulas, file, path);
  ctl_bl_in = file;
  return session.run();
}

void parseManyCTLStr(const std::string& text, std::list<Formula>& formulas) {
  Session session(formulas, nullptr, "");
  prepareStringParse(text.c_str());
  session.run();
}

Formula parseCTLStr(const std::string& text) {
  std::list<Formula> formulas;
  parseManyCTLStr(text, formulas);
  return formulas.front();
}

}  // namespace kelvor::ctl_bl
