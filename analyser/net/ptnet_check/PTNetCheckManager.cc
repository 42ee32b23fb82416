#include "analyser/net/ptnet_check/PTNetCheckManager.h"

#include <iostream>
#include <string>
#include <utility>

#include "common/exc/Exc.h"

namespace kelvor::ptnet {

void PTNetCheckManager::addCheck(std::shared_ptr<PTNetCheck> check) {
  if (check) checks_.push_back(std::move(check));
}

void PTNetCheckManager::checkNet(const PTNet& net, const PTNetMarking& marking) const {
  for (const auto& check : checks_) {
    const std::string desc = check->getDesc();
    std::cerr << desc << "\n";
    if (check->checkNet(net, marking)) {
      std::cerr << "ok\n";
      continue;
    }
    std::cerr << "\n";
    if (check->isCritical())
      throw vesk::exc::CheckNetExc(VESK_HERE, "Net check failed on the test:\n   \"" + desc + "\".\n");
  }
  std::cerr << "\n";
}

}  // namespace kelvor::ptnet
