#include "common/candl/candl_parser.h"

#include <cstdio>

#include "common/auxi/ScannerInput.h"
#include "common/candl/candl_globals.h"

namespace vesk::candl {

candl_parser::~candl_parser() = default;

bool candl_parser::parse(std::string fileName) {
  candl_builder = builder_;
  FILE* file = std::fopen(fileName.c_str(), "r");
  if (!file) return false;
  vesk::aux::ScannerInput input(file, candl_end);
  candl_begin(file, fileName);
  // Failures pass on unprinted: the caller reports them once.
  const int rc = candl_parse();
  candl_raise_failure();
  return rc == 0;
}

}  // namespace vesk::candl
