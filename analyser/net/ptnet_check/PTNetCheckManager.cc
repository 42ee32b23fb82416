#include "analyser/net/ptnet_check/PTNetCheckManager.h"

#include <string>
#include <utility>

#include "common/exc/Exc.h"

namespace kelvor::ptnet {

void PTNetCheckManager::addCheck(std::shared_ptr<PTNetCheck> check) {
  if (check) checks_.push_back(std::move(check));
}

void PTNetCheckManager::checkNet(const PTNet& net, const PTNetMarking& marking) const {
  runSteps(
      checks_, [&](PTNetCheck& check) { return check.checkNet(net, marking); },
      [](const std::string& desc) {
        throw vesk::exc::CheckNetExc(VESK_HERE, "Net check failed on the test:\n   \"" + desc + "\".\n");
      });
}

}  // namespace kelvor::ptnet
