#include "common/formula/reader/ILParser.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "common/exc/Exc.h"
#include "common/formula/reader/ExternParser.h"
#include "common/formula/reader/ILReaderState.h"
#include "common/formula/reader/ReaderRun.h"
#include "common/formula/reader/il.hh"

extern FILE* il_in;

int il_LineNr = 1;

namespace vesk::il_parse_impl {

std::string currentToken;
std::string strBuf;
vesk::formula::ParseArena<std::string> texts;
vesk::formula::ParseArena<vesk::il::ILFormula> formulas;
vesk::formula::ParseFailure failure;
std::string inputName;
vesk::il::ILFormula* parsedFormula = nullptr;

const char* keepText(const std::string& text) { return texts.keep(text)->c_str(); }

}  // namespace vesk::il_parse_impl

void il_lexerr(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vesk::formula::recordScannerError(vesk::il_parse_impl::failure, VESK_HERE, il_LineNr, format, args);
  va_end(args);
}

namespace vesk::il {

namespace {

using namespace vesk::il_parse_impl;

// Every way out of a parse leaves the reader ready for the next one.
class Session {
 public:
  explicit Session(FILE* file = nullptr, const char* path = "") : run_(resetScanner, failure, file) {
    inputName = path;
    il_LineNr = 1;
    currentToken.clear();
    parsedFormula = nullptr;
  }
  ~Session() {
    inputName.clear();
    parsedFormula = nullptr;
    formulas.clear();
    texts.clear();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  ILFormula run() {
    const int rc = run_.run(il_parse);
    if (rc != 0 || parsedFormula == nullptr)
      throw vesk::exc::ParseExc(VESK_HERE, "interval formula not read (line: " + std::to_string(il_LineNr) + ")");
    return *parsedFormula;
  }

 private:
  vesk::formula::ReaderRun run_;
};

}  // namespace

ILFormula ILParser::parseILFile(const char* path) {
  FILE* file = vesk::formula::openReaderFile(path, VESK_HERE, "Could not open the file ");
  vesk::formula::externParser = &parser_;
  Session session(file, path);
  il_in = file;
  return session.run();
}

ILFormula ILParser::parseILStr(const char* text) {
  vesk::formula::externParser = &parser_;
  Session session;
  prepareStringParse(text);
  return session.run();
}

}  // namespace vesk::il
