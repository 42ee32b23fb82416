// The choices of the option unfolder: the engines that turn coloured nets
// into place/transition nets. The engines are not there yet, so a choice
// only names itself; the driver refuses coloured nets before it would ask
// one for an unfolder.
#pragma once

#include <string>

#include "analyser/options/ChoiceElement.h"

namespace kelvor::process {

class UnfolderGen : public kelvor::options::ChoiceElement {
 public:
  using kelvor::options::ChoiceElement::ChoiceElement;
};

class IDD_based_unfolding : public UnfolderGen {
 public:
  using UnfolderGen::UnfolderGen;
  std::string getDesc() const override { return "IDD-based unfolding"; }
};

class Gecode_based_unfolding : public UnfolderGen {
 public:
  using UnfolderGen::UnfolderGen;
  std::string getDesc() const override { return "Gecode-based unfolding"; }
};

}  // namespace kelvor::process
