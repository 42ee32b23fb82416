#include "analyser/ctl/reader/CTLParser.h"

#include <cstdarg>
#include <cstdio>

#include "analyser/ctl/reader/CtlIlReaderState.h"
#include "analyser/ctl/reader/ctl_il.hh"
#include "common/exc/Exc.h"
#include "common/formula/reader/ExternParser.h"
#include "common/formula/reader/ReaderRun.h"

extern FILE* ctl_il_in;

int ctl_il_LineNr = 1;

namespace kelvor::ctl_il_impl {

std::string currentToken;
std::string strBuf;
vesk::formula::ParseArena<std::string> texts;
vesk::formula::ParseArena<Formula> formulas;
vesk::formula::ParseFailure failure;
std::string inputName;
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
  vesk::formula::recordScannerError(kelvor::ctl_il_impl::failure, vesk::exc::Exc::FileLine{"ctl_il_lex", 422},
                                    ctl_il_LineNr, format, args);
  va_end(args);
}

namespace kelvor::ctl_il {

namespace {

using namespace kelvor::ctl_il_impl;

// Every way out of a parse leaves the reader ready for the next one; a
// failed parse leaves the list empty.
class Session {
 public:
  Session(vesk::functions::FunctionParser* parser, std::list<Formula>& out, FILE* file, const char* path)
      : out_(out), run_(resetScanner, failure, file) {
    inputName = path;
    vesk::formula::externParser = parser;
    out_.clear();
    parsedFormulas = &out_;
    ctl_il_LineNr = 1;
    currentToken.clear();
    constValue = ConstValue();
  }
  ~Session() {
    inputName.clear();
    parsedFormulas = nullptr;
    formulas.clear();
    texts.clear();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  int run() {
    try {
      const int rc = run_.run(ctl_il_parse);
      if (rc != 0) throw parseErrorText();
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

int CTLParser::parseCTLFile(const char* path, std::list<Formula>& formulas) {
  FILE* file = vesk::formula::openReaderFile(path, vesk::exc::Exc::FileLine{"ctl_il", 635}, "Could not open the file ");
  Session session(parser_, formulas, file, path);
  ctl_il_in = file;
  return session.run();
}

void CTLParser::parseManyCTLStr(const std::string& text, std::list<Formula>& formulas) {
  Session session(parser_, formulas, nullptr, "");
  prepareStringParse(text.c_str());
  session.run();
}

CTLParser::Formula CTLParser::parseCTLStr(const std::string& text) {
  std::list<Formula> formulas;
  parseManyCTLStr(text, formulas);
  return formulas.front();
}

}  // namespace kelvor::ctl_il
