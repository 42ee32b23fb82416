// A net read through the interchange net (as the driver reads PNML nets),
// on plain orders, with the interval package set up and the reachability
// set computed by saturation; and helpers around contest property files.
#pragma once

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <sstream>
#include <string>

#include "analyser/dd_alg/RAlgSat.h"
#include "analyser/mcc/IddMCCParser.h"
#include "analyser/mcc/IddMccModelChecker.h"
#include "analyser/mcc/MccStep.h"
#include "analyser/mcc/PlaceBounds.h"
#include "analyser/net/andl_parser/CommonNetRepr.h"
#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "analyser/net_dd/PTNetIddConfig.h"
#include "analyser/options/IddMemoryPresets.h"
#include "common/andl/reader/reader.h"
#include "common/dd/BasicDictionary.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/idd/Idd.h"
#include "support/TempDir.h"

namespace kelvor::test {

using IddNetDD = kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>;
using F = kelvor::ctl::CTLFormula<vesk::il::ILFormula>;
using FormulaList = std::list<F>;
using IdList = std::list<std::string>;

inline vesk::idd::IDDInit preset(const char* id) {
  kelvor::options::IddMemoryOption option("memory-dd", "memory preset");
  kelvor::options::addIddMemoryPresets(option);
  option.onParse(id);
  return option.getValue()->params;
}

inline std::shared_ptr<kelvor::options::ReachAlgoGen<IddNetDD>> saturation() {
  return std::make_shared<kelvor::options::RAlgSat<IddNetDD>>("3", 100000, "no-own", "keep ordering", false, "single",
                                                               "single firing", false);
}

// One property file around the given property elements.
inline std::string propertySet(const std::string& properties) {
  return "<?xml version=\"1.0\"?>\n<property-set xmlns=\"http://mcc.lip6.fr/\">\n" + properties + "</property-set>\n";
}

inline std::string property(const std::string& id, const std::string& formula) {
  return "  <property>\n    <id>" + id + "</id>\n    <description>by hand</description>\n    <formula>\n      " +
         formula + "\n    </formula>\n  </property>\n";
}

class MccWorld {
 public:
  using Edit = std::function<void(vesk::andl::Net&)>;

  // text: ANDL text, or with fromFile the name of a net file of any format.
  explicit MccWorld(const std::string& text, bool fromFile = false, const char* presetId = "0", Edit edit = nullptr)
      : builder(vesk::functions::fReg()), parser(builder), mcc(&parser) {
    std::string path = text;
    if (!fromFile) {
      path = dir.file("net.andl");
      writeFile(path, text);
    }
    vesk::andl::reader reader;
    if (!reader(path)) throw std::string("cannot read ") + path;
    std::shared_ptr<vesk::andl::Net> common = reader.get();
    if (edit) edit(*common);
    net.reset(kelvor::ptnet::createFromCommonNetRepr(&parser, common));
    plOrder = std::make_unique<kelvor::ptnet::PlaceOrdering>(net->getNrPlaces());
    for (uint32_t i = 0; i < net->getNrPlaces(); ++i) plOrder->assign(i, net->getPlaces()[i]);
    trOrder = std::make_unique<kelvor::ptnet::TransOrdering>(net->getNrTrans());
    for (uint32_t i = 0; i < net->getNrTrans(); ++i) trOrder->assign(i, net->getTrans()[i]);
    dict = kelvor::ptnet_idd::PTNetIddConfig::genDict(*plOrder);
    vesk::idd::Idd::init(dict.get(), preset(presetId));
    m0 = kelvor::ptnet_idd::PTNetIddConfig::makeDD(kelvor::ptnet::PTNetBasicMarking(*net), *net, 1);
    IddNetDD netDD(*net, *plOrder, *trOrder, builder, true);
    rs = saturation()->getReachAlgorithm(netDD, 100000)->fwdReach(m0);
  }

  // The properties of a property file given as text.
  void read(const std::string& xml, FormulaList& formulas, IdList& ids) {
    const std::string path = dir.file("properties" + std::to_string(++files_) + ".xml");
    writeFile(path, xml);
    mcc.parseMCCFile(net.get(), path, formulas, ids);
  }

  // The contest checker's report of the lists, with the bounds computed.
  std::string check(const FormulaList& formulas, const IdList& ids,
                    std::chrono::steady_clock::time_point startUp = std::chrono::steady_clock::now()) {
    kelvor::mcc::computePlacesBounds(rs, builder);
    std::ostringstream out;
    kelvor::mcc::modelCheckMCC<IddNetDD, vesk::il::ILFormula>(*saturation(), *net, *plOrder, *trOrder, builder,
                                                               100000, m0, rs, formulas, ids, out, startUp);
    return out.str();
  }

  std::string answer(const std::string& xml) {
    FormulaList formulas;
    IdList ids;
    read(xml, formulas, ids);
    return check(formulas, ids);
  }

  TempDir dir;
  vesk::functions::SIMFunctionBuilder builder;
  vesk::functions::BisonFunctionParser parser;
  kelvor::mcc::IddMCCParser mcc;
  std::unique_ptr<kelvor::ptnet::PTNet> net;
  std::unique_ptr<kelvor::ptnet::PlaceOrdering> plOrder;
  std::unique_ptr<kelvor::ptnet::TransOrdering> trOrder;
  std::unique_ptr<vesk::dd::BasicDictionary> dict;
  vesk::idd::Idd m0;
  vesk::idd::Idd rs;

 private:
  int files_ = 0;
};

}  // namespace kelvor::test
