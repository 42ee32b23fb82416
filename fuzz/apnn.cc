// APNN net files, read into the net model.
#include <memory>

#include "analyser/net/apnn_parser/ApnnParser.h"
#include "analyser/net/ptnet/PTNet.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built anew for each input, which empties the registries, so names from one input cannot affect
  // the next.
  kelvor::fuzz::Functions f;
  const std::string& path = kelvor::fuzz::inputFile(data, size, ".apnn");
  // The net is destroyed inside the call.
  kelvor::fuzz::run([&] { std::unique_ptr<kelvor::ptnet::PTNet> net(kelvor::ptnet::parseAPNN(&f.parser, path)); });
  return 0;
}
