// Root of the choices of a one-of option. A choice may carry sub-options of
// its own, which it registers and checks through these hooks.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kelvor::options {

class Option;
class OptionsRegistry;

class ChoiceElement {
 public:
  explicit ChoiceElement(const std::string& id);
  ChoiceElement(const ChoiceElement&) = delete;
  ChoiceElement& operator=(const ChoiceElement&) = delete;
  virtual ~ChoiceElement();

  // The one-line description shown in the option's explanation.
  virtual std::string getDesc() const = 0;
  // Writes the explanations of the sub-options, if any.
  virtual void explain(std::ostream& os) const;
  virtual void onRegister(OptionsRegistry& registry);
  virtual void onUnRegister(OptionsRegistry& registry);
  // deciding: whether this choice is the selected one (or the default when
  // nothing was selected).
  virtual bool onCheck(std::ostream& os, std::vector<Option*>& missing, bool deciding);

  // The text that selects the choice on the command line.
  std::string getId() const { return id_; }

 private:
  std::string id_;
};

}  // namespace kelvor::options
