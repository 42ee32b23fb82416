// A qualitative analysis switched on by a command-line option: a switch
// without value that owns its dependent sub-options (registered right after
// it) and runs its analysis on the reachability set.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "analyser/dd_alg/ReachAlgo.h"
#include "analyser/options/Option.h"
#include "analyser/options/OptionsRegistry.h"

namespace kelvor::analyses {

template <class NetDD>
class DDAnalysisOption : public kelvor::options::Option {
 public:
  using DD = typename NetDD::DD;

  explicit DDAnalysisOption(const std::string& name) : shortcut(name) {}

  const std::string& getShortcut() const override { return shortcut; }
  void explain(std::ostream& out) const override {
    out << "--" << shortcut << "\t" << getDesc() << "\n";
    if (!depOptions.empty()) {
      out << "Dependent option(s):\n";
      outputOptions(depOptions, out);
      out << "\n";
    }
  }
  bool hasArgument() const override { return false; }
  bool allowMultiple() const override { return true; }
  void onParse(const char*) override { isSet = true; }
  void onRegister(kelvor::options::OptionsRegistry& registry) override {
    for (kelvor::options::Option* o : depOptions) registry.registerOption(o);
  }
  bool onCheck(std::ostream&, std::vector<kelvor::options::Option*>&) override { return true; }
  bool onLastCheck(std::ostream&) override { return true; }
  void onUnRegister(kelvor::options::OptionsRegistry& registry) override {
    for (kelvor::options::Option* o : depOptions) registry.unRegisterOption(o);
  }
  bool hasValue() const override { return true; }
  bool explicitlySet() const override { return isSet; }

  // initial: the initial marking as a one-state set; reachable: the
  // reachability set, already assigned to algo's net interface.
  virtual void analyze(const DD& initial, const DD& reachable, kelvor::dd_alg::ReachAlgo<NetDD>& algo,
                       std::ostream& out) = 0;

 protected:
  std::string shortcut;
  bool isSet = false;
  // Members of the subclass, in constructor-argument order; not owned.
  std::vector<kelvor::options::Option*> depOptions;
};

}  // namespace kelvor::analyses
