// One memory preset of a decision-diagram package, offered by the option
// memory-dd (a one-of option without passing on: the preset is a plain value).
#pragma once

#include <string>
#include <utility>

namespace vesk::idd {
class Idd;
class IDDInit;
}  // namespace vesk::idd

namespace vesk::zbdd {
class Zbdd;
class ZbddInit;
}  // namespace vesk::zbdd

namespace kelvor::dd_memory {

// The preset record of the package behind a diagram handle type.
template <class DD>
struct DDInitOf;

template <>
struct DDInitOf<vesk::idd::Idd> {
  using type = vesk::idd::IDDInit;
};

template <>
struct DDInitOf<vesk::zbdd::Zbdd> {
  using type = vesk::zbdd::ZbddInit;
};

template <class DD>
class DDInitParams {
 public:
  using Init = typename DDInitOf<DD>::type;

  DDInitParams(const Init& params, std::string id, std::string desc)
      : params(params), id(std::move(id)), desc(std::move(desc)) {}

  // The preset's name and the package's own estimate of its size.
  std::string getDesc() const {
    return desc + " (approximate memory requirements: " + std::to_string(params.calcApproxSize()) + "MB)";
  }

  Init params;
  // Selects the preset on the command line.
  std::string id;
  std::string desc;
};

}  // namespace kelvor::dd_memory
