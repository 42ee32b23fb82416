#include "common/formula/reader/BLParser.h"

#include <cstdarg>
#include <cstdio>
#include <list>

#include "common/formula/reader/BLReaderState.h"

extern FILE* bl_in;

int bl_LineNr = 1;

namespace vesk::bl_parse_impl {

vesk::formula::ReaderState<vesk::bl::BLFormula> reader;

}  // namespace vesk::bl_parse_impl

void bl_lexerr(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vesk::formula::recordScannerError(vesk::bl_parse_impl::reader.failure, VESK_HERE, bl_LineNr, format, args);
  va_end(args);
}

namespace vesk::bl {

namespace {

using namespace vesk::bl_parse_impl;

const vesk::formula::GeneratedReader kReader{bl_parse, resetScanner, prepareStringParse, &bl_in, &bl_LineNr};

}  // namespace

// Boolean formulas hold no function texts: the function parser stays as it is.
BLFormula parseBLFile(const char* path) {
  std::list<BLFormula> read;
  vesk::formula::readFile(reader, kReader, nullptr, path, read, VESK_HERE, "Could not open the file ",
                          vesk::formula::oneFormula(read, "boolean formula", bl_LineNr));
  return read.front();
}

BLFormula parseBLStr(const char* text) {
  std::list<BLFormula> read;
  vesk::formula::readString(reader, kReader, nullptr, text, read,
                            vesk::formula::oneFormula(read, "boolean formula", bl_LineNr));
  return read.front();
}

}  // namespace vesk::bl
