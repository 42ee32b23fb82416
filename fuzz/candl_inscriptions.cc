// The guard and an arc inscription of a coloured ANDL transition: the input
// up to its first line break is the guard (none when empty), the rest the
// inscription of one input and one output arc of a fixed net, which is then
// read, unfolded and made the net model, as for --net-file.
#include <memory>
#include <string>

#include "analyser/net/andl_parser/CommonNetRepr.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/process/DriverInit.h"
#include "analyser/process/UnfolderGen.h"
#include "common/andl/Net.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::string netWith(const std::string& guard, const std::string& arc) {
  return "colpn [inscriptions] { constants: int N = 3; colorsets: enum Col = {red, green}; C = {1..N};\n"
         " P = PROD(C, Col); variables: C : x; C : y; Col : c;\n"
         " places: C p = all; P q = (1, red) ++ 2`(2, green); Col r = 0`all;\n"
         " transitions: t " +
         (guard.empty() ? std::string() : "{" + guard + "} ") + ": [p >= {" + arc + "}] & [q >= {(x, c)}]\n : [p - {" +
         arc + "}] & [q - {(x, c)}] & [r + {c}]; }\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvor::fuzz::Functions f;
  const std::string text = kelvor::fuzz::inputText(data, size);
  const size_t cut = text.find('\n');
  const std::string guard = cut == std::string::npos ? std::string() : text.substr(0, cut);
  const std::string arc = cut == std::string::npos ? text : text.substr(cut + 1);
  const std::string net = netWith(guard, arc);
  const std::string& path =
      kelvor::fuzz::inputFile(reinterpret_cast<const uint8_t*>(net.data()), net.size(), ".candl");
  kelvor::fuzz::run([&] {
    std::shared_ptr<vesk::andl::Net> common =
        kelvor::process::readCandlFile(path, kelvor::process::IDD_based_unfolding("IDD"));
    std::unique_ptr<kelvor::ptnet::PTNet> model(kelvor::ptnet::createFromCommonNetRepr(&f.parser, common));
  });
  return 0;
}
