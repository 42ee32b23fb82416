#include "analyser/net/ptnet_order/Orderings.h"

#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"

namespace kelvor::ptnet {

bool orderOption(const char* name, bool defaultValue) {
  kelvor::options::Option* option = nullptr;
  try {
    option = kelvor::options::oReg()->getOption(name);
  } catch (const vesk::exc::Exc&) {
    return defaultValue;  // no registry, or the option is not in it
  }
  if (option == nullptr) return defaultValue;
  // An option of another type is a wiring fault and is passed on.
  return option->getValue<kelvor::options::BasicOption<bool>>();
}

}  // namespace kelvor::ptnet
