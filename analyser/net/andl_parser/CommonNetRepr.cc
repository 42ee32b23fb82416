/*
 * Feeds an interchange net piece by piece through a net_builder into a fresh PTNet. Functions and
 * constants go first because later markings, weights and rates may name them; places precede
 * transitions, since a transition touching an unknown place raises an error.
 */
#include "analyser/net/andl_parser/CommonNetRepr.h"

#include "analyser/net/andl_parser/net_builder.h"
#include "analyser/net/ptnet/PTNet.h"
#include "common/functions/parser/FunctionParser.h"

namespace kelvor::ptnet {

PTNet* createFromCommonNetRepr(vesk::functions::FunctionParser* parser, std::shared_ptr<vesk::andl::Net> net) {
  // Held by a unique_ptr so that an exception from the builder frees the half-filled net.
  auto result = std::make_unique<PTNet>("");
  if (!net) return result.release();
  kelvor::net::net_builder builder(result.get(), &parser->getBuilder(), parser);
  const std::string name = net->name_;
  builder.setPosition([name] { return " in the net " + name; });
  builder.setName(net->name_);
  for (auto& f : net->functions_)
    if (f) builder.addFunction(f);
  for (auto& c : net->constants_)
    if (c) builder.addConstant(c);
  for (auto& p : net->places_)
    if (p) builder.addPlace(p);
  for (auto& p : net->isolated_) builder.addConstantPlace(p);
  for (auto& t : net->transitions_)
    if (t) builder.addTransition(t);
  return result.release();
}

}  // namespace kelvor::ptnet
