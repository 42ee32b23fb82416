// The check of the transitions' rate texts while a net is read: a rate that
// does not parse, or names what is no place, would otherwise be found only
// after the state space, or never for a qualitative analysis.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "analyser/net/ptnet/PTNetFwd.h"

namespace vesk::functions {
class FunctionParser;
}

namespace kelvor::net {

// Why the rate text cannot be used, or empty: it must parse, its place
// patterns must match some of placeNames (the net's place names, sorted),
// and with the registered functions and constants put in, every name left
// must be a place of the net (or the simulation's _SimStart and _SimEnd).
// An empty text is no rate and passes.
std::string rateFault(const std::string& text, const kelvor::ptnet::PTNet& net,
                      const std::vector<std::string>& placeNames, vesk::functions::FunctionParser& parser);

// rateFault for the rates of one net as they come. Texts that differ only
// in the names of places, as those of the instances of one coloured
// transition, are parsed once.
class RateChecker {
 public:
  std::string fault(const std::string& text, const kelvor::ptnet::PTNet& net, vesk::functions::FunctionParser& parser);
  // A place, constant or function was added: a text may read otherwise now.
  void forget();
  // A place was added whose name function texts read as readsAsName says.
  // Texts that passed still pass: only the new name and the patterns'
  // names change.
  void addPlace(const std::string& name, bool readsAsName, const vesk::functions::FunctionParser& parser);

 private:
  // The text with every name of a place that nothing else is called put as
  // one mark; none for texts with quotes, patterns or comments.
  std::optional<std::string> shape(const std::string& text, const kelvor::ptnet::PTNet& net,
                                   const vesk::functions::FunctionParser& parser);

  std::vector<std::string> placeNames_;
  std::string lastPassed_;
  std::unordered_set<std::string> passed_;
  std::unordered_map<std::string, bool> markable_;
};

// The message without the source position and the blanks around it.
std::string plainMessage(const std::string& message);

}  // namespace kelvor::net
