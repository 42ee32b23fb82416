// Ordering files (--porder-read, --torder-read), read against a net with
// the names the reader's tests use.
#include <sstream>

#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet_order/OrderingFiles.h"
#include "fuzz/FuzzSupport.h"

namespace {

const char kNet[] = R"(pn [order]
{
places:
  p0 = 1;
  p1 = 0;
  p2 = 0;
transitions:
  t1 : [p0 >= 1] : [p0 - 1] & [p1 + 1];
  t2 : [p1 >= 1] : [p1 - 1] & [p2 + 1];
}
)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kelvor::ptnet::PTNet& net = kelvor::fuzz::fixedNet(kNet);
  const std::string text = kelvor::fuzz::inputText(data, size);
  kelvor::fuzz::run([&] {
    std::istringstream in(text);
    (void)kelvor::ptnet::readPlOrder(in, net);
  });
  kelvor::fuzz::run([&] {
    std::istringstream in(text);
    (void)kelvor::ptnet::readTrOrder(in, net);
  });
  return 0;
}
