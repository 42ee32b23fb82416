#include "common/formula/reader/BLParser.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "common/exc/Exc.h"
#include "common/formula/reader/BLReaderState.h"
#include "common/formula/reader/ReaderRun.h"
#include "common/formula/reader/bl.hh"

extern FILE* bl_in;

int bl_LineNr = 1;

namespace vesk::bl_parse_impl {

std::string currentToken;
std::string strBuf;
vesk::formula::ParseArena<std::string> texts;
vesk::formula::ParseArena<vesk::bl::BLFormula> formulas;
vesk::formula::ParseFailure failure;
std::string inputName;
vesk::bl::BLFormula* parsedFormula = nullptr;

const char* keepText(const std::string& text) { return texts.keep(text)->c_str(); }

}  // namespace vesk::bl_parse_impl

void bl_lexerr(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vesk::formula::recordScannerError(vesk::bl_parse_impl::failure, VESK_HERE, bl_LineNr, format, args);
  va_end(args);
}

namespace vesk::bl {

namespace {

using namespace vesk::bl_parse_impl;

// Every way out of a parse leaves the reader ready for the next one.
class Session {
 public:
  explicit Session(FILE* file = nullptr, const char* path = "") : run_(resetScanner, failure, file) {
    inputName = path;
    bl_LineNr = 1;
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

  BLFormula run() {
    const int rc = run_.run(bl_parse);
    if (rc != 0 || parsedFormula == nullptr)
      throw vesk::exc::ParseExc(VESK_HERE, "boolean formula not read (line: " + std::to_string(bl_LineNr) + ")");
    return *parsedFormula;
  }

 private:
  vesk::formula::ReaderRun run_;
};

}  // namespace

BLFormula parseBLFile(const char* path) {
  FILE* file = vesk::formula::openReaderFile(path, VESK_HERE, "Could not open the file ");
  Session session(file, path);
  bl_in = file;
  return session.run();
}

BLFormula parseBLStr(const char* text) {
  Session session;
  prepareStringParse(text);
  return session.run();
}

}  // namespace vesk::bl
