#include "analyser/net/ptnet_order/OrderingChoices.h"

#include <ostream>

#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet_order/AutoPlOrder.h"
#include "analyser/net/ptnet_order/ForceOrder.h"
#include "analyser/net/ptnet_order/OrderingFiles.h"
#include "analyser/net/ptnet_order/QuelmWeight.h"
#include "analyser/net/ptnet_order/SimplePlOrders.h"
#include "analyser/net/ptnet_order/SpanningTreeOrder.h"
#include "analyser/net/ptnet_order/TransOrders.h"
#include "analyser/options/OptionsRegistry.h"
#include "common/exc/Exc.h"

namespace kelvor::ptnet {

using namespace kelvor::ptnet;

namespace {

// Heuristics that read the marking or the other ordering get it checked,
// so a caller that forgot it gets an error instead of a crash.
const PTNetBasicMarking& marking(const PTNetBasicMarking* m0) {
  if (m0 == nullptr) throw vesk::exc::Exc(VESK_HERE, "the ordering needs the initial marking");
  return *m0;
}

template <class O>
const O& required(const O* ordering, const char* kind) {
  if (ordering == nullptr) throw vesk::exc::Exc(VESK_HERE, std::string("the ordering needs a ") + kind + " ordering");
  return *ordering;
}

PlaceOrderingPtr reversed(PlaceOrderingPtr ordering) {
  ordering->reverseOrdering();
  return ordering;
}

}  // namespace

AutoPlOrderMaker::AutoPlOrderMaker() : PlaceOrderMakerBase("0") {}
std::string AutoPlOrderMaker::getDesc() const { return "Select place order with smallest weighted event span."; }
PlaceOrderingPtr AutoPlOrderMaker::genOrder(const PTNet& net, const PTNetBasicMarking* m0,
                                            const TransOrdering* trOrdering) {
  (void)m0;
  (void)trOrdering;
  return genAutoPlOrder(net, marking(m0));
}
bool AutoPlOrderMaker::requiresM0() const { return true; }
bool AutoPlOrderMaker::requiresTrOrder() const { return false; }

PlainPlOrderMaker::PlainPlOrderMaker() : PlaceOrderMakerBase("1") {}
std::string PlainPlOrderMaker::getDesc() const { return "Plain order (as read)"; }
PlaceOrderingPtr PlainPlOrderMaker::genOrder(const PTNet& net, const PTNetBasicMarking* m0,
                                             const TransOrdering* trOrdering) {
  (void)m0;
  (void)trOrdering;
  return genPlainPlOrder(net);
}
bool PlainPlOrderMaker::requiresM0() const { return false; }
bool PlainPlOrderMaker::requiresTrOrder() const { return false; }

RevPlOrderMaker::RevPlOrderMaker() : PlaceOrderMakerBase("2") {}
std::string RevPlOrderMaker::getDesc() const { return "Reversed order (from read)"; }
PlaceOrderingPtr RevPlOrderMaker::genOrder(const PTNet& net, const PTNetBasicMarking* m0,
                                           const TransOrdering* trOrdering) {
  (void)m0;
  (void)trOrdering;
  return reversed(genPlainPlOrder(net));
}
bool RevPlOrderMaker::requiresM0() const { return false; }
bool RevPlOrderMaker::requiresTrOrder() const { return false; }

RandomPlOrderMaker::RandomPlOrderMaker() : PlaceOrderMakerBase("3") {}
std::string RandomPlOrderMaker::getDesc() const { return "Random order"; }
PlaceOrderingPtr RandomPlOrderMaker::genOrder(const PTNet& net, const PTNetBasicMarking* m0,
                                              const TransOrdering* trOrdering) {
  (void)m0;
  (void)trOrdering;
  return genRandomPlOrder(net);
}
bool RandomPlOrderMaker::requiresM0() const { return false; }
bool RandomPlOrderMaker::requiresTrOrder() const { return false; }

QuelmPlOrderMaker::QuelmPlOrderMaker() : PlaceOrderMakerBase("4") {}
std::string QuelmPlOrderMaker::getDesc() const { return "Calculated after [Qlm99]"; }
PlaceOrderingPtr QuelmPlOrderMaker::genOrder(const PTNet& net, const PTNetBasicMarking* m0,
                                             const TransOrdering* trOrdering) {
  (void)m0;
  (void)trOrdering;
  return genQuelmPlOrder(net);
}
bool QuelmPlOrderMaker::requiresM0() const { return false; }
bool QuelmPlOrderMaker::requiresTrOrder() const { return false; }

QuelmPlOrderMaker2::QuelmPlOrderMaker2() : PlaceOrderMakerBase("5") {}
std::string QuelmPlOrderMaker2::getDesc() const { return "Calculated like in [Qlm99]"; }
PlaceOrderingPtr QuelmPlOrderMaker2::genOrder(const PTNet& net, const PTNetBasicMarking* m0,
                                              const TransOrdering* trOrdering) {
  (void)m0;
  (void)trOrdering;
  return genQuelmPlOrder2(net, marking(m0));
}
bool QuelmPlOrderMaker2::requiresM0() const { return true; }
bool QuelmPlOrderMaker2::requiresTrOrder() const { return false; }

TrOBasedPlOrderMaker::TrOBasedPlOrderMaker() : PlaceOrderMakerBase("6") {}
std::string TrOBasedPlOrderMaker::getDesc() const { return "Simple algorithm that uses transition ordering"; }
PlaceOrderingPtr TrOBasedPlOrderMaker::genOrder(const PTNet& net, const PTNetBasicMarking* m0,
                                                const TransOrdering* trOrdering) {
  (void)m0;
  (void)trOrdering;
  return genPlOrderUsingTro(net, required(trOrdering, "transition"));
}
bool TrOBasedPlOrderMaker::requiresM0() const { return false; }
bool TrOBasedPlOrderMaker::requiresTrOrder() const { return true; }

LexPlOrderMaker::LexPlOrderMaker() : PlaceOrderMakerBase("8") {}
std::string LexPlOrderMaker::getDesc() const { return "Lexicographic order"; }
PlaceOrderingPtr LexPlOrderMaker::genOrder(const PTNet& net, const PTNetBasicMarking* m0,
                                           const TransOrdering* trOrdering) {
  (void)m0;
  (void)trOrdering;
  return genLexPlOrder(net);
}
bool LexPlOrderMaker::requiresM0() const { return false; }
bool LexPlOrderMaker::requiresTrOrder() const { return false; }

AlphaNumPlOrderMaker::AlphaNumPlOrderMaker() : PlaceOrderMakerBase("9") {}
std::string AlphaNumPlOrderMaker::getDesc() const { return "Natural alpha-numeric order"; }
PlaceOrderingPtr AlphaNumPlOrderMaker::genOrder(const PTNet& net, const PTNetBasicMarking* m0,
                                                const TransOrdering* trOrdering) {
  (void)m0;
  (void)trOrdering;
  return genAlphaNumPlOrder(net);
}
bool AlphaNumPlOrderMaker::requiresM0() const { return false; }
bool AlphaNumPlOrderMaker::requiresTrOrder() const { return false; }

ForcePlOrderMaker::ForcePlOrderMaker() : PlaceOrderMakerBase("98") {}
std::string ForcePlOrderMaker::getDesc() const {
  return "Calculated using FORCE algorithm for heuristic variable ordering";
}
PlaceOrderingPtr ForcePlOrderMaker::genOrder(const PTNet& net, const PTNetBasicMarking* m0,
                                             const TransOrdering* trOrdering) {
  (void)m0;
  (void)trOrdering;
  return genForcePlOrder(net);
}
bool ForcePlOrderMaker::requiresM0() const { return true; }
bool ForcePlOrderMaker::requiresTrOrder() const { return false; }

SpanningTreePlOrderMaker::SpanningTreePlOrderMaker() : PlaceOrderMakerBase("99") {}
std::string SpanningTreePlOrderMaker::getDesc() const {
  return "Calculated using Prim's algorithm for minimum spanning tree";
}
PlaceOrderingPtr SpanningTreePlOrderMaker::genOrder(const PTNet& net, const PTNetBasicMarking* m0,
                                                    const TransOrdering* trOrdering) {
  (void)m0;
  (void)trOrdering;
  return genSpanningTreePlOrder(net, marking(m0));
}
bool SpanningTreePlOrderMaker::requiresM0() const { return true; }
bool SpanningTreePlOrderMaker::requiresTrOrder() const { return false; }

PlainTrOrderMaker::PlainTrOrderMaker() : TransOrderMakerBase("1") {}
std::string PlainTrOrderMaker::getDesc() const { return "Plain order (as read)"; }
TransOrderingPtr PlainTrOrderMaker::genOrder(const PTNet& net, const PTNetBasicMarking* m0,
                                             const PlaceOrdering* plOrdering) {
  (void)m0;
  (void)plOrdering;
  return genPlainTrOrder(net);
}
bool PlainTrOrderMaker::requiresM0() const { return false; }
bool PlainTrOrderMaker::requiresPlOrder() const { return false; }

RandomTrOrderMaker::RandomTrOrderMaker() : TransOrderMakerBase("2") {}
std::string RandomTrOrderMaker::getDesc() const { return "Random order"; }
TransOrderingPtr RandomTrOrderMaker::genOrder(const PTNet& net, const PTNetBasicMarking* m0,
                                              const PlaceOrdering* plOrdering) {
  (void)m0;
  (void)plOrdering;
  return genRandomTrOrder(net);
}
bool RandomTrOrderMaker::requiresM0() const { return false; }
bool RandomTrOrderMaker::requiresPlOrder() const { return false; }

QuelmTrOrderMaker::QuelmTrOrderMaker() : TransOrderMakerBase("3") {}
std::string QuelmTrOrderMaker::getDesc() const { return "Calculated after [Qlm99]"; }
TransOrderingPtr QuelmTrOrderMaker::genOrder(const PTNet& net, const PTNetBasicMarking* m0,
                                             const PlaceOrdering* plOrdering) {
  (void)m0;
  (void)plOrdering;
  return genQuelmTrOrder(net, marking(m0));
}
bool QuelmTrOrderMaker::requiresM0() const { return true; }
bool QuelmTrOrderMaker::requiresPlOrder() const { return false; }

QuelmTrOrderMaker2::QuelmTrOrderMaker2() : TransOrderMakerBase("4") {}
std::string QuelmTrOrderMaker2::getDesc() const { return "Modification of the algorithm from [Qlm99]"; }
TransOrderingPtr QuelmTrOrderMaker2::genOrder(const PTNet& net, const PTNetBasicMarking* m0,
                                              const PlaceOrdering* plOrdering) {
  (void)m0;
  (void)plOrdering;
  return genQuelmTrOrder2(net, marking(m0));
}
bool QuelmTrOrderMaker2::requiresM0() const { return true; }
bool QuelmTrOrderMaker2::requiresPlOrder() const { return false; }

SatTrOrderMaker::SatTrOrderMaker() : TransOrderMakerBase("5") {}
std::string SatTrOrderMaker::getDesc() const { return "Computation like in the saturation-based algorithm [Zev07]"; }
TransOrderingPtr SatTrOrderMaker::genOrder(const PTNet& net, const PTNetBasicMarking* m0,
                                           const PlaceOrdering* plOrdering) {
  (void)m0;
  (void)plOrdering;
  return genSaturationTrOrder(net, required(plOrdering, "place"));
}
bool SatTrOrderMaker::requiresM0() const { return false; }
bool SatTrOrderMaker::requiresPlOrder() const { return true; }

LexTrOrderMaker::LexTrOrderMaker() : TransOrderMakerBase("7") {}
std::string LexTrOrderMaker::getDesc() const { return "Lexicographic order"; }
TransOrderingPtr LexTrOrderMaker::genOrder(const PTNet& net, const PTNetBasicMarking* m0,
                                           const PlaceOrdering* plOrdering) {
  (void)m0;
  (void)plOrdering;
  return genLexTrOrder(net);
}
bool LexTrOrderMaker::requiresM0() const { return false; }
bool LexTrOrderMaker::requiresPlOrder() const { return false; }

AlphaNumTrOrderMaker::AlphaNumTrOrderMaker() : TransOrderMakerBase("8") {}
std::string AlphaNumTrOrderMaker::getDesc() const { return "Natural alpha-numeric order"; }
TransOrderingPtr AlphaNumTrOrderMaker::genOrder(const PTNet& net, const PTNetBasicMarking* m0,
                                                const PlaceOrdering* plOrdering) {
  (void)m0;
  (void)plOrdering;
  return genAlphaNumTrOrder(net);
}
bool AlphaNumTrOrderMaker::requiresM0() const { return false; }
bool AlphaNumTrOrderMaker::requiresPlOrder() const { return false; }

ForceTrOrderMaker::ForceTrOrderMaker() : TransOrderMakerBase("98") {}
std::string ForceTrOrderMaker::getDesc() const {
  return "Calculated using FORCE algorithm for heuristic variable ordering";
}
TransOrderingPtr ForceTrOrderMaker::genOrder(const PTNet& net, const PTNetBasicMarking* m0,
                                             const PlaceOrdering* plOrdering) {
  (void)m0;
  (void)plOrdering;
  return genForceTrOrder(net);
}
bool ForceTrOrderMaker::requiresM0() const { return true; }
bool ForceTrOrderMaker::requiresPlOrder() const { return false; }

// ---------------------------------------------------------------------------

ReadPlOrderMaker::ReadPlOrderMaker() : PlaceOrderMakerBase("7"), file_("porder-read", "file to read place ordering") {}

std::string ReadPlOrderMaker::getDesc() const {
  return "Read place ordering from a file. Define the file\n\tto read using the option --" + file_.getShortcut();
}

void ReadPlOrderMaker::onRegister(kelvor::options::OptionsRegistry& registry) { registry.registerOption(&file_); }
void ReadPlOrderMaker::onUnRegister(kelvor::options::OptionsRegistry& registry) { registry.unRegisterOption(&file_); }

bool ReadPlOrderMaker::onCheck(std::ostream& os, std::vector<kelvor::options::Option*>& missing, bool selected) {
  if (selected) {
    if (file_.hasValue()) return true;
    missing.push_back(&file_);
    return false;
  }
  if (!file_.explicitlySet()) return true;
  os << "--" << file_.getShortcut() << "=" << file_.getValue() << " would be ignored\n";
  return false;
}

PlaceOrderingPtr ReadPlOrderMaker::genOrder(const PTNet& net, const PTNetBasicMarking*, const TransOrdering*) {
  return readPlOrder(file_.getValue(), net);
}

ReadTrOrderMaker::ReadTrOrderMaker()
    : TransOrderMakerBase("6"), file_("torder-read", "file to read transition ordering") {}

std::string ReadTrOrderMaker::getDesc() const {
  return "Read transition ordering from a file. Please define the\n\tfile to read using the option --" +
         file_.getShortcut();
}

void ReadTrOrderMaker::onRegister(kelvor::options::OptionsRegistry& registry) { registry.registerOption(&file_); }
void ReadTrOrderMaker::onUnRegister(kelvor::options::OptionsRegistry& registry) { registry.unRegisterOption(&file_); }

bool ReadTrOrderMaker::onCheck(std::ostream& os, std::vector<kelvor::options::Option*>& missing, bool selected) {
  if (selected) {
    if (file_.hasValue()) return true;
    missing.push_back(&file_);
    return false;
  }
  if (!file_.explicitlySet()) return true;
  os << "--" << file_.getShortcut() << "=" << file_.getValue() << " would be ignored!\n";
  return false;
}

TransOrderingPtr ReadTrOrderMaker::genOrder(const PTNet& net, const PTNetBasicMarking*, const PlaceOrdering*) {
  return readTrOrder(file_.getValue(), net);
}

// ---------------------------------------------------------------------------

void addPlaceOrderChoices(PlaceOrderOption& option) {
  option.add(std::make_shared<AutoPlOrderMaker>(), false);
  option.add(std::make_shared<PlainPlOrderMaker>(), false);
  option.add(std::make_shared<RevPlOrderMaker>(), false);
  option.add(std::make_shared<RandomPlOrderMaker>(), false);
  option.add(std::make_shared<QuelmPlOrderMaker>(), false);
  option.add(std::make_shared<QuelmPlOrderMaker2>(), true);
  option.add(std::make_shared<TrOBasedPlOrderMaker>(), false);
  option.add(std::make_shared<ReadPlOrderMaker>(), false);
  option.add(std::make_shared<LexPlOrderMaker>(), false);
  option.add(std::make_shared<AlphaNumPlOrderMaker>(), false);
  option.add(std::make_shared<ForcePlOrderMaker>(), false);
  option.add(std::make_shared<SpanningTreePlOrderMaker>(), false);
}

void addTransOrderChoices(TransOrderOption& option) {
  option.add(std::make_shared<PlainTrOrderMaker>(), false);
  option.add(std::make_shared<RandomTrOrderMaker>(), false);
  option.add(std::make_shared<QuelmTrOrderMaker>(), false);
  option.add(std::make_shared<QuelmTrOrderMaker2>(), false);
  option.add(std::make_shared<SatTrOrderMaker>(), true);
  option.add(std::make_shared<ReadTrOrderMaker>(), false);
  option.add(std::make_shared<LexTrOrderMaker>(), false);
  option.add(std::make_shared<AlphaNumTrOrderMaker>(), false);
  option.add(std::make_shared<ForceTrOrderMaker>(), false);
}

bool genOrderings(PlaceOrderMakerBase& placeMaker, TransOrderMakerBase& transMaker, const PTNet& net,
                  const PTNetBasicMarking& m0, std::ostream& err, PlaceOrderingPtr& placeOrdering,
                  TransOrderingPtr& transOrdering) {
  if (placeMaker.requiresTrOrder() && transMaker.requiresPlOrder()) {
    err << "--place-order=" << placeMaker.getId() << "  and --trans-order=" << transMaker.getId()
        << " are not compatible!\n\n";
    return false;
  }
  if (placeMaker.requiresTrOrder()) {
    transOrdering = transMaker.genOrder(net, &m0, nullptr);
    placeOrdering = placeMaker.genOrder(net, &m0, transOrdering.get());
  } else {
    placeOrdering = placeMaker.genOrder(net, &m0, nullptr);
    transOrdering = transMaker.genOrder(net, &m0, placeOrdering.get());
  }
  return true;
}

}  // namespace kelvor::ptnet
