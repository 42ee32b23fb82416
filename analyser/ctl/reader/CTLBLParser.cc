#include "analyser/ctl/reader/CTLBLParser.h"

#include <cstdarg>
#include <cstdio>

#include "analyser/ctl/reader/CtlBlReaderState.h"
#include "analyser/ctl/reader/ctl_bl.hh"
#include "common/exc/Exc.h"

extern FILE* ctl_bl_in;

int ctl_bl_LineNr = 1;

namespace kelvor::ctl_bl_impl {

std::string currentToken;
std::string strBuf;
vesk::formula::ParseArena<std::string> texts;
vesk::formula::ParseArena<Formula> formulas;
vesk::formula::ParseArena<vesk::bl::BLFormula> atoms;
vesk::formula::ParseFailure failure;
std::list<Formula>* parsedFormulas = nullptr;

const char* keepText(const std::string& text) { return texts.keep(text)->c_str(); }

}  // namespace kelvor::ctl_bl_impl

void ctl_bl_lexerr(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char buffer[512];
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  kelvor::ctl_bl_impl::failure.record(std::make_exception_ptr(vesk::exc::ParseExc(
      vesk::exc::Exc::FileLine{"ctl_bl_lex", 299},
      std::string(buffer) + " (line: " + std::to_string(ctl_bl_LineNr) + ")")));
}

namespace kelvor::ctl_bl {

namespace {

using namespace kelvor::ctl_bl_impl;

// Every way out of a parse leaves the reader ready for the next one; a
// failed parse leaves the list empty.
class Session {
 public:
  Session(std::list<Formula>& out, FILE* file) : out_(out), file_(file) {
    out_.clear();
    parsedFormulas = &out_;
    ctl_bl_LineNr = 1;
    currentToken.clear();
    failure.clear();
    resetScanner();
  }
  ~Session() {
    resetScanner();
    if (file_ != nullptr) std::fclose(file_);
    parsedFormulas = nullptr;
    formulas.clear();
    atoms.clear();
    texts.clear();
    failure.clear();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  int run() {
    try {
      const int rc = ctl_bl_parse();
      failure.rethrowIfAny();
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
  FILE* file_;
};

}  // namespace

int parseCTLFile(const char* path, std::list<Formula>& formulas) {
  FILE* file = std::fopen(path, "r");
  if (file == nullptr)
    throw vesk::exc::Exc(vesk::exc::Exc::FileLine{"ctl_bl", 377}, std::string("Could not open the fble ") + path);
  Session session(formulas, file);
  ctl_bl_in = file;
  return session.run();
}

void parseManyCTLStr(const std::string& text, std::list<Formula>& formulas) {
  Session session(formulas, nullptr);
  prepareStringParse(text.c_str());
  session.run();
}

Formula parseCTLStr(const std::string& text) {
  std::list<Formula> formulas;
  parseManyCTLStr(text, formulas);
  return formulas.front();
}

}  // namespace kelvor::ctl_bl
