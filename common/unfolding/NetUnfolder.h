// The unfolder over one guard engine R: registers the coloured net's
// declarations, unfolds its places and transitions and builds the plain net.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "common/andl/Net.h"
#include "common/andl/simple_net_builder.h"
#include "common/auxi/AlphaNum.h"
#include "common/colexpr/Environment.h"
#include "common/colexpr/Parser.h"
#include "common/colexpr/TreeBuilder.h"
#include "common/exc/Exc.h"
#include "common/exc/LogIt.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/unfolding/NetDeclarations.h"
#include "common/unfolding/NetUnfolderBase.h"
#include "common/unfolding/UnfoldedPlace.h"

namespace vesk::unfolding {

template <class R>
class net_unfolder : public net_unfolder_base {
 public:
  net_unfolder(std::shared_ptr<andl::Net> net, functions::FunctionRegistry& registry)
      : net_unfolder_base(std::move(net)),
        exprParser(exprBuilder),
        functionRegistry(registry),
        functionBuilder(registry),
        functionParser(functionBuilder) {}

  void operator()(bool resolvePlaceConstants, bool resolveTransitionConstants) override {
    registerDeclarations(DeclarationContext{*coloredNet, unfoldedBuilder, functionRegistry, functionBuilder,
                                            functionParser, exprParser, exprBuilder, env});
    log3("--------------------------");
    log3("unfolding the places  \n");
    for (const auto& p : coloredNet->places_)
      if (p) unfoldPlace(p, resolvePlaceConstants);
    log3("--------------------------");
    log3("unfolding the transitions  \n");
    for (const auto& t : coloredNet->transitions_)
      if (t) unfoldTransition(t, resolveTransitionConstants);
    finishPlainNet(*coloredNet, unfoldedBuilder, places);
    unfoldedNet = unfoldedBuilder.get();
  }

  std::shared_ptr<andl::Net> result() override { return unfoldedNet; }

  std::shared_ptr<andl::Net> unfoldedNet;
  colexpr::builder exprBuilder;
  colexpr::parser exprParser;
  functions::FunctionRegistry& functionRegistry;
  functions::SIMFunctionBuilder functionBuilder;
  functions::BisonFunctionParser functionParser;
  colexpr::environment env;
  andl::simple_net_builder unfoldedBuilder;
  UnfoldedPlaces places;
  std::map<std::string, std::string> placeColorsets;
  std::map<std::string, std::shared_ptr<andl::Transition>, zimq::alphanum_less> transitions;

 private:
  static void log3(const char* text) {
    if (aux::loglevel() > 2) aux::logIt(aux::logDEBUG, true) << text;
  }

  unsigned unfoldPlace(const std::shared_ptr<andl::Place>& place, bool /*resolveConstants*/) {
    throw exc::Exc(VESK_HERE, "unfolding of coloured places is not supported yet: " + place->name_);
  }

  unsigned unfoldTransition(const std::shared_ptr<andl::Transition>& transition, bool /*resolveConstants*/) {
    throw exc::Exc(VESK_HERE, "unfolding of coloured transitions is not supported yet: " + transition->name_);
  }
};

}  // namespace vesk::unfolding
