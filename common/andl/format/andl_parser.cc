#include "common/andl/format/andl_parser.h"

#include <cstdio>
#include <exception>
#include <iostream>

#include "common/andl/format/andl_globals.h"

namespace vesk::andl {

andl_parser::~andl_parser() = default;

namespace {

// Closes the file and releases the scanner and parser state on every exit.
class OpenInput {
 public:
  explicit OpenInput(FILE* file) : file_(file) {}
  ~OpenInput() {
    andl_end();
    std::fclose(file_);
  }
  OpenInput(const OpenInput&) = delete;
  OpenInput& operator=(const OpenInput&) = delete;

 private:
  FILE* file_;
};

}  // namespace

bool andl_parser::parse(std::string fileName) {
  andl_builder = &builder_;
  FILE* file = std::fopen(fileName.c_str(), "r");
  if (!file) return false;
  OpenInput input(file);
  andl_begin(file, fileName);
  try {
    return andl_parse() == 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    throw;
  }
}

}  // namespace vesk::andl
