// The options of one command line, the parser of the arguments and the help.
// One registry is made global through oReg(); every subsystem reads its
// options by name through it.
//
// Command line: "--" followed by an option name or any prefix of it that no
// other registered name shares, optionally "=" and a value. A value holding
// "?" or equal to "help" prints that option's explanation instead.
//
// Reading (getOption, getOptionValue, hasOptionValue, the help) changes
// nothing, so worker threads may read concurrently once parsing is over.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "analyser/options/Option.h"

namespace kelvor::options {

// Option values preset per net: (option name, value text) pairs.
using OptionPresets = std::vector<std::pair<std::string, std::string>>;

class OptionsRegistry {
 public:
  OptionsRegistry() = default;
  OptionsRegistry(const OptionsRegistry&) = delete;
  OptionsRegistry& operator=(const OptionsRegistry&) = delete;
  ~OptionsRegistry();

  // Appends the option, then calls its onRegister. Names must be unique and
  // none may begin another one: the parser could never select such a name.
  void registerOption(Option* option);
  // Calls onUnRegister, then removes the option if present.
  void unRegisterOption(Option* option);

  // Reads argv[1] .. argv[argc-1]. Explanations, the list of repeated
  // options and one line per bad argument (errorDetected) go to os. An
  // exception of an option's onParse ends the parse.
  void parse(int argc, char** argv, std::ostream& os);

  bool explainRequested() const { return explainRequested_; }
  bool errorDetected() const { return errorDetected_; }
  // Options given more than once that allow one occurrence only (they are
  // listed like an explanation, and explainRequested is set too).
  bool repeatedDetected() const { return repeatedDetected_; }
  std::size_t size() const { return options_.size(); }

  // The option of exactly that name (no abbreviation).
  Option* getOption(const std::string& name) const;

  template <class O>
  typename O::ReturnType getOptionValue(const std::string& name) const {
    return getOption(name)->getValue<O>();
  }

  template <class O = Option>
  bool hasOptionValue(const std::string& name) const {
    return getOption(name)->as<O>().hasValue();
  }

  // The presets stored under the longest key that begins the net name, or
  // null.
  const OptionPresets* query(const std::string& netName) const;

  void outputHelpOnUsage(std::ostream& os) const;
  void outputHelp(std::ostream& os) const;
  void outputSortedHelp(std::ostream& os) const;
  // Explains every option given on the command line or set by code.
  void explainSetOpts(std::ostream& os) const;

  void registerAll(OptionsRegistry& target) const;
  void unRegisterAll(OptionsRegistry& target) const;

 private:
  void removeOption(Option* option);

  std::vector<Option*> options_;
  bool explainRequested_ = false;
  bool errorDetected_ = false;
  bool repeatedDetected_ = false;
};

// Given a registry, makes it the global one; given none, returns the global
// one (an exception when none was set).
OptionsRegistry* oReg(OptionsRegistry* registry = nullptr);

// The help table of the options in the given order; the hidden ones only
// while the global switch "hidden-options" is on. The list must not be empty.
void outputOptions(const std::vector<Option*>& options, std::ostream& os);

}  // namespace kelvor::options
