// The choice lists the driver offers, the same in both diagram variants.
#pragma once

#include <memory>
#include <string>

#include "analyser/dd_alg/RAlgBFS.h"
#include "analyser/dd_alg/RAlgChain.h"
#include "analyser/dd_alg/RAlgSat.h"
#include "analyser/options/FunctionBuilderGen.h"
#include "analyser/options/FunctionParserGen.h"
#include "analyser/options/OneOfOption.h"
#include "analyser/process/UnfolderGen.h"

namespace kelvor::process {

// "1" breadth-first search, "2" chaining, "3" saturation (the default) with
// its two sub-options under the given names.
template <class NetDD>
void addReachAlgoChoices(
    kelvor::options::OneOfOption<std::shared_ptr<kelvor::dd_alg::ReachAlgoGen<NetDD>>, true>& option,
    const std::string& noOwnName, const std::string& singleName) {
  // The last argument of add marks the default. Only saturation below passes true, so one of the
  // three choices is preselected.
  option.add(std::make_shared<kelvor::dd_alg::RAlgBFS<NetDD>>("1", 10), false);
  option.add(std::make_shared<kelvor::dd_alg::RAlgChain<NetDD>>("2", 10), false);
  // The caller supplies both sub-option names, so each diagram variant can use its own. The value
  // false goes with noOwnName and true with singleName.
  option.add(std::make_shared<kelvor::dd_alg::RAlgSat<NetDD>>(
                 "3", 100000, noOwnName,
                 "do not use own transition ordering in the saturation-\nbased reachability set generation", false,
                 singleName, "enable single firing in the saturation-based\nreachability set generation", true),
             true);
}

// The three functions from here on involve no diagram type and are therefore defined once in the
// source file. Each one adds to the option it is given and removes nothing, so it should run once
// per option.
void addUnfolderChoices(kelvor::options::OneOfOption<std::shared_ptr<kelvor::process::UnfolderGen>, true>& option);
void addFunctionParserChoices(
    kelvor::options::OneOfOption<std::shared_ptr<kelvor::options::FunctionParserGen>, true>& option);
void addFunctionBuilderChoices(
    kelvor::options::OneOfOption<std::shared_ptr<kelvor::options::FunctionBuilderGen>, true>& option);

}  // namespace kelvor::process
