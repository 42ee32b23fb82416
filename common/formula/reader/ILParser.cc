/*
 * Each entry point runs one parse on the process-wide reader state and returns the single formula
 * read, so parses can neither nest nor overlap.
 */
#include "common/formula/reader/ILParser.h"

#include "common/formula/reader/ILReaderState.h"

namespace vesk::il {

using vesk::il_parse_impl::generated;
using vesk::il_parse_impl::reader;

ILFormula ILParser::parseILFile(const char* path) {
  return vesk::formula::readOneFile(reader, generated, &parser_, path, "interval formula", VESK_HERE);
}

ILFormula ILParser::parseILStr(const char* text) {
  return vesk::formula::readOneString(reader, generated, &parser_, text, "interval formula");
}

ILFormula ILParser::parseILPart(const char* text) {
  // A guard object, so that the flag falls also when the parse throws; left set, later failures
  // would lose their line.
  struct Embedded {
    Embedded() { reader.embedded = true; }
    ~Embedded() { reader.embedded = false; }
  } embedded;
  return vesk::formula::readOneString(reader, generated, &parser_, text, "interval formula");
}

}  // namespace vesk::il
