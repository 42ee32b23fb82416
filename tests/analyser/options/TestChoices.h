// Choices for the option tests: a plain one and one that owns a string
// sub-option which it needs when it decides and refuses otherwise.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "analyser/options/BasicOption.h"
#include "analyser/options/ChoiceElement.h"
#include "analyser/options/OptionsRegistry.h"

namespace kelvor::test {

class PlainChoice : public kelvor::options::ChoiceElement {
 public:
  PlainChoice(const std::string& id, const std::string& desc) : ChoiceElement(id), desc_(desc) {}
  std::string getDesc() const override { return desc_; }

 private:
  std::string desc_;
};

class FileChoice : public kelvor::options::ChoiceElement {
 public:
  FileChoice(const std::string& id, const std::string& subName, const std::string& subHelp)
      : ChoiceElement(id), sub_(subName, subHelp) {}

  std::string getDesc() const override { return "Read from a file given by --" + sub_.getShortcut(); }
  void explain(std::ostream& os) const override { sub_.explain(os); }
  // Hands out the address of a member, so the choice must stay alive and in place while a registry
  // uses the sub-option.
  void onRegister(kelvor::options::OptionsRegistry& registry) override { registry.registerOption(&sub_); }
  void onUnRegister(kelvor::options::OptionsRegistry& registry) override { registry.unRegisterOption(&sub_); }
  // The two roles use different tests. A deciding choice needs a value, so a default would do, and
  // reports the lack through missing without any text. A choice that does not decide objects only
  // to a value the user gave explicitly, and says so on os; a mere default would be no reason to
  // complain.
  bool onCheck(std::ostream& os, std::vector<kelvor::options::Option*>& missing, bool deciding) override {
    if (deciding && !sub_.hasValue()) {
      missing.push_back(&sub_);
      return false;
    }
    if (!deciding && sub_.explicitlySet()) {
      os << "--" << sub_.getShortcut() << " would be ignored\n";
      return false;
    }
    return true;
  }

  kelvor::options::BasicOption<std::string>& sub() { return sub_; }

 private:
  kelvor::options::BasicOption<std::string> sub_;
};

}  // namespace kelvor::test
