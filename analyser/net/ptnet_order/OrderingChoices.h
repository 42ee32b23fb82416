// The choices of the options place-order and trans-order: one class per
// heuristic; two read the ordering from the file their sub-option names.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/net/ptnet_order/OrderMakers.h"
#include "analyser/net/ptnet_order/Orderings.h"
#include "analyser/options/BasicOption.h"
#include "analyser/options/OneOfOption.h"

namespace kelvor::ptnet {
class PTNetBasicMarking;
}

namespace kelvor::ptnet {

using PlaceOrderMakerBase = PlaceOrderMaker<kelvor::ptnet::PTNet, kelvor::ptnet::PlaceOrdering,
                                            kelvor::ptnet::TransOrdering, kelvor::ptnet::PTNetBasicMarking>;
using TransOrderMakerBase = TransOrderMaker<kelvor::ptnet::PTNet, kelvor::ptnet::PlaceOrdering,
                                            kelvor::ptnet::TransOrdering, kelvor::ptnet::PTNetBasicMarking>;
using PlaceOrderOption = kelvor::options::OneOfOption<std::shared_ptr<PlaceOrderMakerBase>, true>;
using TransOrderOption = kelvor::options::OneOfOption<std::shared_ptr<TransOrderMakerBase>, true>;

// Adds every choice of place-order ("0" .. "9", "98", "99"), "5" the default.
void addPlaceOrderChoices(PlaceOrderOption& option);
// Adds every choice of trans-order ("1" .. "8", "98"), "5" the default.
void addTransOrderChoices(TransOrderOption& option);

// The makers without state of their own; the table in OrderingChoices.cc
// gives each its id, description, heuristic and requirements.
class AutoPlOrderMaker : public PlaceOrderMakerBase {
 public:
  AutoPlOrderMaker();
  std::string getDesc() const override;
  kelvor::ptnet::PlaceOrderingPtr genOrder(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetBasicMarking* m0,
                                           const kelvor::ptnet::TransOrdering* trOrdering) override;
  bool requiresM0() const override;
  bool requiresTrOrder() const override;
};

class PlainPlOrderMaker : public PlaceOrderMakerBase {
 public:
  PlainPlOrderMaker();
  std::string getDesc() const override;
  kelvor::ptnet::PlaceOrderingPtr genOrder(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetBasicMarking* m0,
                                           const kelvor::ptnet::TransOrdering* trOrdering) override;
  bool requiresM0() const override;
  bool requiresTrOrder() const override;
};

class RevPlOrderMaker : public PlaceOrderMakerBase {
 public:
  RevPlOrderMaker();
  std::string getDesc() const override;
  kelvor::ptnet::PlaceOrderingPtr genOrder(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetBasicMarking* m0,
                                           const kelvor::ptnet::TransOrdering* trOrdering) override;
  bool requiresM0() const override;
  bool requiresTrOrder() const override;
};

class RandomPlOrderMaker : public PlaceOrderMakerBase {
 public:
  RandomPlOrderMaker();
  std::string getDesc() const override;
  kelvor::ptnet::PlaceOrderingPtr genOrder(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetBasicMarking* m0,
                                           const kelvor::ptnet::TransOrdering* trOrdering) override;
  bool requiresM0() const override;
  bool requiresTrOrder() const override;
};

class QuelmPlOrderMaker : public PlaceOrderMakerBase {
 public:
  QuelmPlOrderMaker();
  std::string getDesc() const override;
  kelvor::ptnet::PlaceOrderingPtr genOrder(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetBasicMarking* m0,
                                           const kelvor::ptnet::TransOrdering* trOrdering) override;
  bool requiresM0() const override;
  bool requiresTrOrder() const override;
};

class QuelmPlOrderMaker2 : public PlaceOrderMakerBase {
 public:
  QuelmPlOrderMaker2();
  std::string getDesc() const override;
  kelvor::ptnet::PlaceOrderingPtr genOrder(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetBasicMarking* m0,
                                           const kelvor::ptnet::TransOrdering* trOrdering) override;
  bool requiresM0() const override;
  bool requiresTrOrder() const override;
};

class TrOBasedPlOrderMaker : public PlaceOrderMakerBase {
 public:
  TrOBasedPlOrderMaker();
  std::string getDesc() const override;
  kelvor::ptnet::PlaceOrderingPtr genOrder(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetBasicMarking* m0,
                                           const kelvor::ptnet::TransOrdering* trOrdering) override;
  bool requiresM0() const override;
  bool requiresTrOrder() const override;
};

class LexPlOrderMaker : public PlaceOrderMakerBase {
 public:
  LexPlOrderMaker();
  std::string getDesc() const override;
  kelvor::ptnet::PlaceOrderingPtr genOrder(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetBasicMarking* m0,
                                           const kelvor::ptnet::TransOrdering* trOrdering) override;
  bool requiresM0() const override;
  bool requiresTrOrder() const override;
};

class AlphaNumPlOrderMaker : public PlaceOrderMakerBase {
 public:
  AlphaNumPlOrderMaker();
  std::string getDesc() const override;
  kelvor::ptnet::PlaceOrderingPtr genOrder(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetBasicMarking* m0,
                                           const kelvor::ptnet::TransOrdering* trOrdering) override;
  bool requiresM0() const override;
  bool requiresTrOrder() const override;
};

class ForcePlOrderMaker : public PlaceOrderMakerBase {
 public:
  ForcePlOrderMaker();
  std::string getDesc() const override;
  kelvor::ptnet::PlaceOrderingPtr genOrder(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetBasicMarking* m0,
                                           const kelvor::ptnet::TransOrdering* trOrdering) override;
  bool requiresM0() const override;
  bool requiresTrOrder() const override;
};

class SpanningTreePlOrderMaker : public PlaceOrderMakerBase {
 public:
  SpanningTreePlOrderMaker();
  std::string getDesc() const override;
  kelvor::ptnet::PlaceOrderingPtr genOrder(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetBasicMarking* m0,
                                           const kelvor::ptnet::TransOrdering* trOrdering) override;
  bool requiresM0() const override;
  bool requiresTrOrder() const override;
};

class PlainTrOrderMaker : public TransOrderMakerBase {
 public:
  PlainTrOrderMaker();
  std::string getDesc() const override;
  kelvor::ptnet::TransOrderingPtr genOrder(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetBasicMarking* m0,
                                           const kelvor::ptnet::PlaceOrdering* plOrdering) override;
  bool requiresM0() const override;
  bool requiresPlOrder() const override;
};

class RandomTrOrderMaker : public TransOrderMakerBase {
 public:
  RandomTrOrderMaker();
  std::string getDesc() const override;
  kelvor::ptnet::TransOrderingPtr genOrder(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetBasicMarking* m0,
                                           const kelvor::ptnet::PlaceOrdering* plOrdering) override;
  bool requiresM0() const override;
  bool requiresPlOrder() const override;
};

class QuelmTrOrderMaker : public TransOrderMakerBase {
 public:
  QuelmTrOrderMaker();
  std::string getDesc() const override;
  kelvor::ptnet::TransOrderingPtr genOrder(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetBasicMarking* m0,
                                           const kelvor::ptnet::PlaceOrdering* plOrdering) override;
  bool requiresM0() const override;
  bool requiresPlOrder() const override;
};

class QuelmTrOrderMaker2 : public TransOrderMakerBase {
 public:
  QuelmTrOrderMaker2();
  std::string getDesc() const override;
  kelvor::ptnet::TransOrderingPtr genOrder(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetBasicMarking* m0,
                                           const kelvor::ptnet::PlaceOrdering* plOrdering) override;
  bool requiresM0() const override;
  bool requiresPlOrder() const override;
};

class SatTrOrderMaker : public TransOrderMakerBase {
 public:
  SatTrOrderMaker();
  std::string getDesc() const override;
  kelvor::ptnet::TransOrderingPtr genOrder(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetBasicMarking* m0,
                                           const kelvor::ptnet::PlaceOrdering* plOrdering) override;
  bool requiresM0() const override;
  bool requiresPlOrder() const override;
};

class LexTrOrderMaker : public TransOrderMakerBase {
 public:
  LexTrOrderMaker();
  std::string getDesc() const override;
  kelvor::ptnet::TransOrderingPtr genOrder(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetBasicMarking* m0,
                                           const kelvor::ptnet::PlaceOrdering* plOrdering) override;
  bool requiresM0() const override;
  bool requiresPlOrder() const override;
};

class AlphaNumTrOrderMaker : public TransOrderMakerBase {
 public:
  AlphaNumTrOrderMaker();
  std::string getDesc() const override;
  kelvor::ptnet::TransOrderingPtr genOrder(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetBasicMarking* m0,
                                           const kelvor::ptnet::PlaceOrdering* plOrdering) override;
  bool requiresM0() const override;
  bool requiresPlOrder() const override;
};

class ForceTrOrderMaker : public TransOrderMakerBase {
 public:
  ForceTrOrderMaker();
  std::string getDesc() const override;
  kelvor::ptnet::TransOrderingPtr genOrder(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetBasicMarking* m0,
                                           const kelvor::ptnet::PlaceOrdering* plOrdering) override;
  bool requiresM0() const override;
  bool requiresPlOrder() const override;
};

// The makers that read an ordering file bring the option naming it.
class ReadPlOrderMaker : public PlaceOrderMakerBase {
 public:
  ReadPlOrderMaker();
  std::string getDesc() const override;
  void onRegister(kelvor::options::OptionsRegistry& registry) override;
  void onUnRegister(kelvor::options::OptionsRegistry& registry) override;
  bool onCheck(std::ostream& os, std::vector<kelvor::options::Option*>& missing, bool selected) override;
  kelvor::ptnet::PlaceOrderingPtr genOrder(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetBasicMarking* m0,
                                           const kelvor::ptnet::TransOrdering* trOrdering) override;
  kelvor::options::BasicOption<std::string>& fileOption() { return file_; }

 private:
  kelvor::options::BasicOption<std::string> file_;
};

class ReadTrOrderMaker : public TransOrderMakerBase {
 public:
  ReadTrOrderMaker();
  std::string getDesc() const override;
  void onRegister(kelvor::options::OptionsRegistry& registry) override;
  void onUnRegister(kelvor::options::OptionsRegistry& registry) override;
  bool onCheck(std::ostream& os, std::vector<kelvor::options::Option*>& missing, bool selected) override;
  kelvor::ptnet::TransOrderingPtr genOrder(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetBasicMarking* m0,
                                           const kelvor::ptnet::PlaceOrdering* plOrdering) override;
  kelvor::options::BasicOption<std::string>& fileOption() { return file_; }

 private:
  kelvor::options::BasicOption<std::string> file_;
};

// The caller's side: refuses the pair that would need each other's ordering
// (writes "--place-order=<id>  and --trans-order=<id> are not compatible!"
// and returns false); otherwise makes the needed ordering first and hands it
// to the other maker.
bool genOrderings(PlaceOrderMakerBase& placeMaker, TransOrderMakerBase& transMaker, const kelvor::ptnet::PTNet& net,
                  const kelvor::ptnet::PTNetBasicMarking& m0, std::ostream& err,
                  kelvor::ptnet::PlaceOrderingPtr& placeOrdering, kelvor::ptnet::TransOrderingPtr& transOrdering);

}  // namespace kelvor::ptnet
