// PNML net files: the interchange net, unfolded when coloured, then the net
// model, as for --net-file.
#include <memory>

#include "analyser/net/andl_parser/CommonNetRepr.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/process/DriverInit.h"
#include "analyser/process/UnfolderGen.h"
#include "common/andl/Net.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvor::fuzz::Functions f;
  const std::string& path = kelvor::fuzz::inputFile(data, size, ".pnml");
  kelvor::fuzz::run([&] {
    std::shared_ptr<vesk::andl::Net> common = kelvor::process::readPnmlFile(path, kelvor::process::IDD_based_unfolding("IDD"));
    std::unique_ptr<kelvor::ptnet::PTNet> net(kelvor::ptnet::createFromCommonNetRepr(&f.parser, common));
  });
  return 0;
}
