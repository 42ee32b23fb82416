// The choices of the option unfolder: the engines that turn coloured nets
// into place/transition nets.
#pragma once

#include <memory>
#include <string>

#include "analyser/options/ChoiceElement.h"
#include "common/andl/Net.h"
#include "common/functions/FunctionRegistry.h"
#include "common/unfolding/NetUnfolderBase.h"

namespace kelvor::process {

class UnfolderGen : public kelvor::options::ChoiceElement {
 public:
  using kelvor::options::ChoiceElement::ChoiceElement;
  // A new unfolder over the net and the registry; the caller owns it.
  virtual vesk::unfolding::net_unfolder_base* getUnfolder(std::shared_ptr<vesk::andl::Net> net,
                                                          vesk::functions::FunctionRegistry& registry) const = 0;
};

class IDD_based_unfolding : public UnfolderGen {
 public:
  using UnfolderGen::UnfolderGen;
  std::string getDesc() const override { return "IDD-based unfolding"; }
  vesk::unfolding::net_unfolder_base* getUnfolder(std::shared_ptr<vesk::andl::Net> net,
                                                  vesk::functions::FunctionRegistry& registry) const override;
};

class Gecode_based_unfolding : public UnfolderGen {
 public:
  using UnfolderGen::UnfolderGen;
  std::string getDesc() const override { return "Gecode-based unfolding"; }
  vesk::unfolding::net_unfolder_base* getUnfolder(std::shared_ptr<vesk::andl::Net> net,
                                                  vesk::functions::FunctionRegistry& registry) const override;
};

}  // namespace kelvor::process
