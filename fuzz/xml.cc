// The XML reader under the PNML and contest property readers.
#include "common/xml/xml_parser.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = kelvor::fuzz::inputFile(data, size, ".xml");
  kelvor::fuzz::run([&] {
    vesk::xml::xml_parser parser;
    parser.parse(path);
  });
  return 0;
}
