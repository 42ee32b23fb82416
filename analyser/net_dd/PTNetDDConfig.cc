/*
 * Ties diagram variables to places by position: one function builds a dictionary from the
 * ordering, the other tests whether a given dictionary still agrees with it.
 */
#include "analyser/net_dd/PTNetDDConfig.h"

#include <iostream>

#include "analyser/net/ptnet/Place.h"

namespace kelvor::ptnet_dd {

std::unique_ptr<vesk::dd::BasicDictionary> PTNetDDConfig::genDict(const PlaceOrdering& plOrder) {
  auto dict = std::make_unique<vesk::dd::BasicDictionary>(plOrder.size());
  for (uint32_t i = 0; i < plOrder.size(); ++i) dict->setName(i, plOrder[i]->getName());
  return dict;
}

bool PTNetDDConfig::checkPoDict(const PlaceOrdering& plOrder, const vesk::dd::DDDictionary& dict) {
  // Equal sizes let one index run over both sides below; a size mismatch returns false without a
  // message.
  if (plOrder.size() != dict.getVarNr()) return false;
  for (uint32_t i = 0; i < plOrder.size(); ++i) {
    const std::string dictName = dict.getName(i);
    if (plOrder[i]->getName() != dictName) {
      std::cerr << "PlaceOrdering and DDDictionary do not correspond:\n"
                << plOrder[i]->getName() << " != " << dictName << "\n";
      return false;
    }
  }
  return true;
}

}  // namespace kelvor::ptnet_dd
