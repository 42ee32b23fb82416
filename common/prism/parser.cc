#include "common/prism/parser.h"

#include <cstdio>
#include <exception>
#include <iostream>

#include "common/prism/prism_globals.h"

namespace vesk::prism {

parser::~parser() = default;

namespace {

// Closes the file and releases the scanner and grammar state on every exit.
class OpenInput {
 public:
  explicit OpenInput(FILE* file) : file_(file) {}
  ~OpenInput() {
    prism_end();
    std::fclose(file_);
  }
  OpenInput(const OpenInput&) = delete;
  OpenInput& operator=(const OpenInput&) = delete;

 private:
  FILE* file_;
};

}  // namespace

bool parser::parse(std::string path) {
  prism_builder = builder_;
  FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return false;
  OpenInput input(file);
  prism_begin(file, path);
  try {
    return prism_parse() == 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return false;
  }
}

}  // namespace vesk::prism
