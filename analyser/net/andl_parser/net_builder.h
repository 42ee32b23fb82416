// The builder that writes ANDL files and interchange nets straight into the
// net model, turning each transition's conditions and updates into arcs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "analyser/net/andl_parser/RateCheck.h"
#include "analyser/net/ptnet/PTNetFwd.h"
#include "common/andl/builder.h"

namespace vesk::functions {
class AbstractFunctionBuilder;
class FunctionParser;
}  // namespace vesk::functions

namespace kelvor::net {

class net_builder : public vesk::andl::builder {
 public:
  // None of the three is owned; the parser's builder is functionBuilder.
  // The environment is a copy of the command line's constant assignments.
  net_builder(kelvor::ptnet::PTNet* net, vesk::functions::AbstractFunctionBuilder* functionBuilder,
              vesk::functions::FunctionParser* functionParser);
  ~net_builder() override;

  void reset() override {}
  void setName(std::string name) override;
  void setType(vesk::andl::NetType) override {}
  void addFunction(std::shared_ptr<vesk::andl::Function> function) override;
  void addConstant(std::shared_ptr<vesk::andl::Constant> constant) override;
  void addObserver(std::shared_ptr<vesk::andl::Observer>) override {}
  void addPlace(std::shared_ptr<vesk::andl::Place> place) override;
  // A place the unfolding left out: its count is kept by name.
  void addConstantPlace(const std::shared_ptr<vesk::andl::Place>& place);
  void addTransition(std::shared_ptr<vesk::andl::Transition> transition) override;
  void addCoarse(std::shared_ptr<vesk::andl::Coarse>) override {}
  void addColorset(std::shared_ptr<vesk::andl::Colorset>) override {}
  void addVariable(std::shared_ptr<vesk::andl::Variable>) override {}
  void addColorFunction(std::shared_ptr<vesk::andl::ColorFunction>) override {}

  // T is int or double. Registers the constant with the constants registry
  // and as a constant function with the function builder (an earlier
  // function of that name is kept).
  template <class T>
  void registerConstant(const std::string& name, const std::string& text);

  // The text evaluated at time 0 as a token count or weight. Negative,
  // non-finite and too large values raise vesk::exc::ParseExc.
  uint32_t unsignedValue(const std::string& text);

  void resetTokenInfo();
  void processCondition(std::shared_ptr<vesk::andl::Condition>& condition);
  void processUpdate(std::shared_ptr<vesk::andl::Update>& update);

  // Where the builder's input currently is, for error messages (for
  // instance " in the file f on the line 3"); empty by default.
  void setPosition(std::function<std::string()> position) { position_ = std::move(position); }

 private:
  double evaluate(const std::string& text);
  // An error about the value text, naming the element being read and the position.
  [[noreturn]] void valueError(const std::string& text, const std::string& problem) const;
  uint32_t checkedSum(uint32_t a, uint32_t b, const std::string& text) const;
  void makeArcs(const std::string& transName, const std::string& place, unsigned& arcNr);

  kelvor::ptnet::PTNet* net_;
  vesk::functions::AbstractFunctionBuilder* functionBuilder_;
  vesk::functions::FunctionParser* functionParser_;

  // Token information of the transition being built, by place name.
  std::map<std::string, uint32_t> lowerBounds_;
  std::map<std::string, uint32_t> upperBounds_;  // strict
  std::map<std::string, uint32_t> decrements_;
  std::map<std::string, uint32_t> increments_;
  std::map<std::string, uint32_t> plainTests_;
  std::map<std::string, uint32_t> assignments_;
  std::map<std::string, uint32_t> touchedPlaces_;

  std::string element_;  // "place p" or "transition t" while one is read
  std::function<std::string()> position_;
  // Where each place was declared, for a second declaration.
  std::map<std::string, std::string> placeWhere_;
  RateChecker rates_;
};

extern template void net_builder::registerConstant<int>(const std::string&, const std::string&);
extern template void net_builder::registerConstant<double>(const std::string&, const std::string&);

}  // namespace kelvor::net
