#include "analyser/ctl/reader/CTLParser.h"

#include <cstdarg>
#include <cstdio>

#include "analyser/ctl/reader/CtlIlReaderState.h"
#include "analyser/ctl/reader/ctl_il.hh"
#include "common/exc/Exc.h"
#include "common/formula/reader/ExternParser.h"

extern FILE* ctl_il_in;

int ctl_il_LineNr = 1;

namespace kelvor::ctl_il_impl {

std::string currentToken;
std::string strBuf;
vesk::formula::ParseArena<std::string> texts;
vesk::formula::ParseArena<Formula> formulas;
vesk::formula::ParseFailure failure;
std::list<Formula>* parsedFormulas = nullptr;
ConstValue constValue;

const char* keepText(const std::string& text) { return texts.keep(text)->c_str(); }

std::string parseErrorText() {
  return "CTL parse error in line " + std::to_string(ctl_il_LineNr) + " at token " + currentToken + "\n";
}

}  // namespace kelvor::ctl_il_impl

void ctl_il_lexerr(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char buffer[512];
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  kelvor::ctl_il_impl::failure.record(std::make_exception_ptr(vesk::exc::ParseExc(
      vesk::exc::Exc::FileLine{"ctl_il_lex", 422},
      std::string(buffer) + " (line: " + std::to_string(ctl_il_LineNr) + ")")));
}

namespace kelvor::ctl_il {

namespace {

using namespace kelvor::ctl_il_impl;

// Every way out of a parse leaves the reader ready for the next one; a
// failed parse leaves the list empty.
class Session {
 public:
  Session(vesk::functions::FunctionParser* parser, std::list<Formula>& out, FILE* file)
      : out_(out), file_(file) {
    vesk::formula::externParser = parser;
    out_.clear();
    parsedFormulas = &out_;
    ctl_il_LineNr = 1;
    currentToken.clear();
    failure.clear();
    constValue = ConstValue();
    resetScanner();
  }
  ~Session() {
    resetScanner();
    if (file_ != nullptr) std::fclose(file_);
    parsedFormulas = nullptr;
    formulas.clear();
    texts.clear();
    failure.clear();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  int run() {
    try {
      const int rc = ctl_il_parse();
      failure.rethrowIfAny();
      if (rc != 0) throw parseErrorText();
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

int CTLParser::parseCTLFile(const char* path, std::list<Formula>& formulas) {
  FILE* file = std::fopen(path, "r");
  if (file == nullptr)
    throw vesk::exc::Exc(vesk::exc::Exc::FileLine{"ctl_il", 635}, std::string("Could not open the file ") + path);
  Session session(parser_, formulas, file);
  ctl_il_in = file;
  return session.run();
}

void CTLParser::parseManyCTLStr(const std::string& text, std::list<Formula>& formulas) {
  Session session(parser_, formulas, nullptr);
  prepareStringParse(text.c_str());
  session.run();
}

CTLParser::Formula CTLParser::parseCTLStr(const std::string& text) {
  std::list<Formula> formulas;
  parseManyCTLStr(text, formulas);
  return formulas.front();
}

}  // namespace kelvor::ctl_il
