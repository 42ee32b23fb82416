#include "common/formula/reader/ILParser.h"

#include <cstdarg>
#include <cstdio>
#include <list>

#include "common/formula/reader/ILReaderState.h"

extern FILE* il_in;

int il_LineNr = 1;

namespace vesk::il_parse_impl {

vesk::formula::ReaderState<vesk::il::ILFormula> reader;

}  // namespace vesk::il_parse_impl

void il_lexerr(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vesk::formula::recordScannerError(vesk::il_parse_impl::reader.failure, VESK_HERE, il_LineNr, format, args);
  va_end(args);
}

namespace vesk::il {

namespace {

using namespace vesk::il_parse_impl;

const vesk::formula::GeneratedReader kReader{il_parse, resetScanner, prepareStringParse, &il_in, &il_LineNr};

}  // namespace

ILFormula ILParser::parseILFile(const char* path) {
  std::list<ILFormula> read;
  vesk::formula::readFile(reader, kReader, &parser_, path, read, VESK_HERE, "Could not open the file ",
                          vesk::formula::oneFormula(read, "interval formula", il_LineNr));
  return read.front();
}

ILFormula ILParser::parseILStr(const char* text) {
  std::list<ILFormula> read;
  vesk::formula::readString(reader, kReader, &parser_, text, read,
                            vesk::formula::oneFormula(read, "interval formula", il_LineNr));
  return read.front();
}

}  // namespace vesk::il
