// An option whose value is one of several named choices, selected by id.
//
// P is std::shared_ptr<T>. With B true, T derives from ChoiceElement and the
// option passes registration, unregistration, checking and explanation on to
// every choice (so their sub-options enter the registry with it). With B
// false, T is a plain value class with an `id` member and a `getDesc() const`
// (the memory presets), and nothing is passed on.
//
// Add all choices before registering the option: sub-options of a choice
// added later would be missing from the registry.
#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "analyser/options/Option.h"
#include "common/exc/Exc.h"

namespace kelvor::options {

template <int N>
struct Int2Type {
  enum { value = N };
};

template <class P, bool B>
class OneOfOption : public Option {
 public:
  using ReturnType = P;
  using Choices = std::map<std::string, P>;

  // Writes the row of one choice in the option's explanation.
  class OutputOption {
   public:
    OutputOption(std::ostream& os, const P& defaultChoice, const P& selected)
        : os_(os), default_(defaultChoice), selected_(selected) {}

    void operator()(const typename Choices::value_type& entry) const {
      const P& choice = entry.second;
      os_ << entry.first << "\t" << choice->getDesc();
      // By identity: two choices may have been given the same description.
      const bool isDefault = default_ && choice.get() == default_.get();
      const bool isSelected = selected_ && choice.get() == selected_.get();
      if (isDefault) {
        os_ << "\t// default";
        if (isSelected) os_ << " & selected";
      } else if (isSelected) {
        os_ << "\t// selected";
      }
      os_ << "\n";
    }

   private:
    std::ostream& os_;
    const P& default_;
    const P& selected_;
  };

  OneOfOption(const std::string& name, const std::string& help) : name_(name), help_(help) {}

  // Stores the choice under its id, replacing a choice with the same id.
  void add(P choice, bool isDefault) {
    const std::string id = idOf(*choice);
    if (isDefault) default_ = choice;
    choices_[id] = std::move(choice);
  }

  const std::string& getShortcut() const override { return name_; }

  std::string getDesc() const override {
    std::string desc = help_;
    if (default_) desc += " (default: " + idOf(*default_) + ")";
    return desc + " ...more...";
  }

  void explain(std::ostream& os) const override {
    os << "--" << name_ << "=\t" << help_ << "\n";
    const OutputOption row(os, default_, selected_);
    for (const auto& entry : choices_) row(entry);
    os << "\n";
    if constexpr (B) {
      for (const auto& entry : choices_) entry.second->explain(os);
    }
    os << "\n";
  }

  bool hasArgument() const override { return true; }
  bool allowMultiple() const override { return false; }

  void onParse(const char* text) override {
    const std::string id = text == nullptr ? std::string() : std::string(text);
    auto it = choices_.find(id);
    if (it == choices_.end()) throw vesk::exc::Exc(VESK_HERE, id + " is not available");
    selected_ = it->second;
  }

  void onRegister(OptionsRegistry& registry) override {
    if constexpr (B) {
      for (auto& entry : choices_) entry.second->onRegister(registry);
    }
  }

  void onUnRegister(OptionsRegistry& registry) override {
    if constexpr (B) {
      for (auto& entry : choices_) entry.second->onUnRegister(registry);
    }
  }

  bool onCheck(std::ostream& os, std::vector<Option*>& missing) override {
    return onCheck_(os, missing, Int2Type < B ? 1 : 0 > ());
  }

  bool onLastCheck(std::ostream&) override { return true; }
  bool hasValue() const override { return selected_ || default_; }
  bool explicitlySet() const override { return static_cast<bool>(selected_); }

  // The selected choice, else the default; without either it throws.
  virtual P getValue() const {
    if (selected_) return selected_;
    if (default_) return default_;
    throw vesk::exc::Exc(VESK_HERE, "The option \"" + name_ + "\" was not set");
  }

 private:
  template <class T>
  static std::string idOf(const T& choice) {
    if constexpr (B) {
      return choice.getId();
    } else {
      return choice.id;
    }
  }

  // Every choice is asked, also after one failed, so that all missing
  // sub-options are collected and every message is written.
  bool onCheck_(std::ostream& os, std::vector<Option*>& missing, Int2Type<1>) {
    const P& deciding = selected_ ? selected_ : default_;
    bool ok = true;
    for (auto& entry : choices_) {
      const bool isDeciding = deciding && entry.second.get() == deciding.get();
      if (!entry.second->onCheck(os, missing, isDeciding)) ok = false;
    }
    return ok;
  }

  bool onCheck_(std::ostream&, std::vector<Option*>&, Int2Type<0>) { return true; }

  Choices choices_;
  std::string name_;
  std::string help_;
  P selected_;
  P default_;
};

}  // namespace kelvor::options
