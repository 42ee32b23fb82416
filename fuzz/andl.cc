// ANDL net files, read into the net model as the program reads --net-file.
#include <memory>

#include "analyser/net/andl_parser/AndlParser.h"
#include "analyser/net/ptnet/PTNet.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvor::fuzz::Functions f;
  const std::string& path = kelvor::fuzz::inputFile(data, size, ".andl");
  kelvor::fuzz::run([&] { std::unique_ptr<kelvor::ptnet::PTNet> net(kelvor::ptnet::parseANDL(&f.parser, path)); });
  return 0;
}
