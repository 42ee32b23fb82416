#include "common/formula/reader/BLParser.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "common/exc/Exc.h"
#include "common/formula/reader/BLReaderState.h"
#include "common/formula/reader/bl.hh"

extern FILE* bl_in;

int bl_LineNr = 1;

namespace vesk::bl_parse_impl {

std::string currentToken;
std::string strBuf;
vesk::formula::ParseArena<std::string> texts;
vesk::formula::ParseArena<vesk::bl::BLFormula> formulas;
vesk::formula::ParseFailure failure;
vesk::bl::BLFormula* parsedFormula = nullptr;

const char* keepText(const std::string& text) { return texts.keep(text)->c_str(); }

}  // namespace vesk::bl_parse_impl

void bl_lexerr(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char buffer[512];
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  vesk::bl_parse_impl::failure.record(std::make_exception_ptr(vesk::exc::ParseExc(
      VESK_HERE, std::string(buffer) + " (line: " + std::to_string(bl_LineNr) + ")")));
}

namespace vesk::bl {

namespace {

using namespace vesk::bl_parse_impl;

// Every way out of a parse leaves the reader ready for the next one.
class Session {
 public:
  explicit Session(FILE* file = nullptr) : file_(file) {
    bl_LineNr = 1;
    currentToken.clear();
    failure.clear();
    parsedFormula = nullptr;
    resetScanner();
  }
  ~Session() {
    resetScanner();
    if (file_ != nullptr) std::fclose(file_);
    parsedFormula = nullptr;
    formulas.clear();
    texts.clear();
    failure.clear();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  BLFormula run() {
    const int rc = bl_parse();
    failure.rethrowIfAny();
    if (rc != 0 || parsedFormula == nullptr)
      throw vesk::exc::ParseExc(VESK_HERE, "boolean formula not read (line: " + std::to_string(bl_LineNr) + ")");
    return *parsedFormula;
  }

 private:
  FILE* file_;
};

}  // namespace

BLFormula parseBLFile(const char* path) {
  FILE* file = std::fopen(path, "r");
  if (file == nullptr) throw vesk::exc::Exc(VESK_HERE, std::string("Could not open the file ") + path);
  Session session(file);
  bl_in = file;
  return session.run();
}

BLFormula parseBLStr(const char* text) {
  Session session;
  prepareStringParse(text);
  return session.run();
}

}  // namespace vesk::bl
