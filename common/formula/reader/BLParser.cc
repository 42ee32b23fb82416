#include "common/formula/reader/BLParser.h"

#include "common/formula/reader/BLReaderState.h"

namespace vesk::bl {

using vesk::bl_parse_impl::generated;
using vesk::bl_parse_impl::reader;

// Boolean formulas hold no function texts: the function parser stays as it is.
BLFormula parseBLFile(const char* path) {
  return vesk::formula::readOneFile(reader, generated, nullptr, path, "boolean formula", VESK_HERE);
}

BLFormula parseBLStr(const char* text) {
  return vesk::formula::readOneString(reader, generated, nullptr, text, "boolean formula");
}

}  // namespace vesk::bl
