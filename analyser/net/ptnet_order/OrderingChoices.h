// The choices of the options place-order and trans-order: each heuristic
// is a table row of one choice class; two choices read the ordering from
// the file their sub-option names.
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
#include "analyser/options/OptionsRegistry.h"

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

// A choice without state of its own: its id, its description, whether it
// reads the initial marking and the other kind's ordering, and its
// heuristic.
template <class Base, class Ordering, class Other>
class HeuristicChoice : public Base {
 public:
  using Heuristic = std::unique_ptr<Ordering> (*)(const kelvor::ptnet::PTNet& net,
                                                  const kelvor::ptnet::PTNetBasicMarking* m0, const Other* other);

  HeuristicChoice(const char* id, const char* desc, bool needsM0, bool needsOther, Heuristic heuristic)
      : Base(id), desc_(desc), needsM0_(needsM0), needsOther_(needsOther), heuristic_(heuristic) {}

  std::string getDesc() const override { return desc_; }
  std::unique_ptr<Ordering> genOrder(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetBasicMarking* m0,
                                     const Other* other) override {
    return heuristic_(net, m0, other);
  }
  bool requiresM0() const override { return needsM0_; }

 protected:
  const std::string desc_;
  const bool needsM0_;
  const bool needsOther_;
  const Heuristic heuristic_;
};

class PlaceChoice
    : public HeuristicChoice<PlaceOrderMakerBase, kelvor::ptnet::PlaceOrdering, kelvor::ptnet::TransOrdering> {
 public:
  using HeuristicChoice::HeuristicChoice;
  bool requiresTrOrder() const override { return needsOther_; }
};

class TransChoice
    : public HeuristicChoice<TransOrderMakerBase, kelvor::ptnet::TransOrdering, kelvor::ptnet::PlaceOrdering> {
 public:
  using HeuristicChoice::HeuristicChoice;
  bool requiresPlOrder() const override { return needsOther_; }
};

// The file option of a choice that reads its ordering: needed when the
// choice is selected; given without it, refused with the text ignored.
bool checkOrderingFile(kelvor::options::BasicOption<std::string>& file, std::ostream& os,
                       std::vector<kelvor::options::Option*>& missing, bool selected, const char* ignored);

// A choice that reads its ordering from the file its option names.
template <class Base, class Ordering, class Other>
class ReadingChoice : public Base {
 public:
  using Read = std::unique_ptr<Ordering> (*)(const std::string& file, const kelvor::ptnet::PTNet& net);

  // desc: the description up to the option's name; ignored: the refusal of
  // a file given to another choice.
  ReadingChoice(const char* id, const char* option, const char* help, const char* desc, const char* ignored, Read read)
      : Base(id), file_(option, help), desc_(desc), ignored_(ignored), read_(read) {}

  std::string getDesc() const override { return desc_ + file_.getShortcut(); }
  void onRegister(kelvor::options::OptionsRegistry& registry) override { registry.registerOption(&file_); }
  void onUnRegister(kelvor::options::OptionsRegistry& registry) override { registry.unRegisterOption(&file_); }
  bool onCheck(std::ostream& os, std::vector<kelvor::options::Option*>& missing, bool selected) override {
    return checkOrderingFile(file_, os, missing, selected, ignored_);
  }
  std::unique_ptr<Ordering> genOrder(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PTNetBasicMarking*,
                                     const Other*) override {
    return read_(file_.getValue(), net);
  }

 private:
  kelvor::options::BasicOption<std::string> file_;
  const std::string desc_;
  const char* const ignored_;
  const Read read_;
};

// The caller's side: refuses the pair that would need each other's ordering
// (writes "--place-order=<id>  and --trans-order=<id> are not compatible!"
// and returns false); otherwise makes the needed ordering first and hands it
// to the other maker.
bool genOrderings(PlaceOrderMakerBase& placeMaker, TransOrderMakerBase& transMaker, const kelvor::ptnet::PTNet& net,
                  const kelvor::ptnet::PTNetBasicMarking& m0, std::ostream& err,
                  kelvor::ptnet::PlaceOrderingPtr& placeOrdering, kelvor::ptnet::TransOrderingPtr& transOrdering);

}  // namespace kelvor::ptnet
