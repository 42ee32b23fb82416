/*
 * Connects the process-wide scanner and grammar to this parser's builder and the opened file, runs
 * the grammar once, and turns a standard exception into a printed message and false.
 */
#include "common/prism/parser.h"

#include <cstdio>
#include <exception>
#include <iostream>

#include "common/auxi/ScannerInput.h"
#include "common/prism/prism_globals.h"

namespace vesk::prism {

parser::~parser() = default;

bool parser::parse(std::string path) {
  prism_builder = builder_;
  FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return false;
  vesk::aux::ScannerInput input(file, prism_end);
  prism_begin(file, path);
  try {
    return prism_parse() == 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return false;
  }
}

}  // namespace vesk::prism
