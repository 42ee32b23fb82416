/*
 * Publishes the builder through the global andl_builder, hands the opened file to the scanner and
 * runs the grammar, whose zero result means success.
 */
#include "common/andl/format/andl_parser.h"

#include <cstdio>

#include "common/andl/format/andl_globals.h"
#include "common/auxi/ScannerInput.h"

namespace vesk::andl {

andl_parser::~andl_parser() = default;

bool andl_parser::parse(std::string fileName) {
  andl_builder = &builder_;
  FILE* file = std::fopen(fileName.c_str(), "r");
  if (!file) return false;
  vesk::aux::ScannerInput input(file, andl_end);
  andl_begin(file, fileName);
  return andl_parse() == 0;
}

}  // namespace vesk::andl
