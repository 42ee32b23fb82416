// A net read through the interchange net (as the driver reads PNML nets),
// on plain orders, with the diagram package set up and the reachability set
// computed by saturation; and helpers around contest property files. The
// world exists for both diagram kinds: MccWorld (interval diagrams) and
// ZbddMccWorld (zero-suppressed diagrams, 1-bounded nets only).
#pragma once

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <sstream>
#include <string>

#include "analyser/dd_alg/NetInterfaces.h"
#include "analyser/dd_alg/RAlgSat.h"
#include "analyser/dd_alg/ZbddReachAlgos.h"
#include "analyser/dd_memory/IddMemoryPresets.h"
#include "analyser/dd_memory/ZbddMemoryPresets.h"
#include "analyser/mcc/IddMCCParser.h"
#include "analyser/mcc/IddMccModelChecker.h"
#include "analyser/mcc/MccStep.h"
#include "analyser/mcc/PlaceBounds.h"
#include "analyser/mcc/ZbddMCCParser.h"
#include "analyser/mcc/ZbddMccModelChecker.h"
#include "analyser/net/andl_parser/CommonNetRepr.h"
#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "analyser/net_dd/PTNetIddConfig.h"
#include "analyser/net_dd/PTNetZbddConfig.h"
#include "common/andl/reader/reader.h"
#include "common/dd/BasicDictionary.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/idd/Idd.h"
#include "common/zbdd/Zbdd.h"
#include "support/TempDir.h"

namespace kelvor::test {

// MccWorldOf takes all its types from one such struct. They must fit together: Reader fills lists
// of formulas over Atom, and NetDD builds on NetCfg.
struct IddKind {
  using NetCfg = kelvor::ptnet_idd::PTNetIddConfig;
  using NetDD = kelvor::net_dd::ALBasedNetDDInterface<NetCfg>;
  using DD = vesk::idd::Idd;
  using Atom = vesk::il::ILFormula;
  using Reader = kelvor::mcc::IddMCCParser;
  using MemoryOption = kelvor::dd_memory::IddMemoryOption;
  static void addPresets(MemoryOption& option) { kelvor::dd_memory::addIddMemoryPresets(option); }
};

// The member names repeat those of IddKind, since the templates below look them up by name.
struct ZbddKind {
  using NetCfg = kelvor::ptnet_zbdd::PTNetZbddConfig;
  using NetDD = kelvor::net_dd::ZbddNetDDInterface;
  using DD = vesk::zbdd::Zbdd;
  using Atom = vesk::bl::BLFormula;
  using Reader = kelvor::mcc::ZbddMCCParser;
  using MemoryOption = kelvor::dd_memory::ZbddMemoryOption;
  static void addPresets(MemoryOption& option) { kelvor::dd_memory::addZbddMemoryPresets(option); }
};

using IddNetDD = IddKind::NetDD;
using ZbddNetDD = ZbddKind::NetDD;
using F = kelvor::ctl::CTLFormula<vesk::il::ILFormula>;
using FormulaList = std::list<F>;
using IdList = std::list<std::string>;

// The presets go into the option before the id is parsed, so that the id can select among them.
// The plain auto return type drops references, so the caller gets params by value and the local
// option may end here.
template <class Kind>
auto preset(const char* id) {
  typename Kind::MemoryOption option("memory-dd", "memory preset");
  Kind::addPresets(option);
  option.onParse(id);
  return option.getValue()->params;
}

// The constructor and check both call this, so the reachability set and the later check use
// equally configured algorithms.
template <class NetDD = IddNetDD>
std::shared_ptr<kelvor::dd_alg::ReachAlgoGen<NetDD>> saturation() {
  return std::make_shared<kelvor::dd_alg::RAlgSat<NetDD>>("3", 100000, "no-own", "keep ordering", false, "single",
                                                          "single firing", false);
}

// One property file around the given property elements.
inline std::string propertySet(const std::string& properties) {
  // The text is joined without escaping, so the argument must be finished XML elements; the
  // results of several property calls can simply be concatenated.
  return "<?xml version=\"1.0\"?>\n<property-set xmlns=\"http://mcc.lip6.fr/\">\n" + properties + "</property-set>\n";
}

// The formula goes in as XML markup, and an id holding an ampersand would have to be escaped by
// the caller.
inline std::string property(const std::string& id, const std::string& formula) {
  return "  <property>\n    <id>" + id + "</id>\n    <description>by hand</description>\n    <formula>\n      " +
         formula + "\n    </formula>\n  </property>\n";
}

template <class Kind>
class MccWorldOf {
 public:
  using NetDD = typename Kind::NetDD;
  using DD = typename Kind::DD;
  using Atom = typename Kind::Atom;
  using Formula = kelvor::ctl::CTLFormula<Atom>;
  using Formulas = std::list<Formula>;
  using Edit = std::function<void(vesk::andl::Net&)>;

  // text: ANDL text, or with fromFile the name of a net file of any format.
  explicit MccWorldOf(const std::string& text, bool fromFile = false, const char* presetId = "0", Edit edit = nullptr)
      : builder(vesk::functions::fReg()), parser(builder), mcc(&parser) {
    std::string path = text;
    if (!fromFile) {
      path = dir.file("net.andl");
      writeFile(path, text);
    }
    vesk::andl::reader reader;
    // The thrown type is std::string, which a handler for std::exception does not catch.
    if (!reader(path)) throw std::string("cannot read ") + path;
    std::shared_ptr<vesk::andl::Net> common = reader.get();
    // The edit runs before the conversion, so the net, both orders and the diagrams are all built
    // from the changed net.
    if (edit) edit(*common);
    net.reset(kelvor::ptnet::createFromCommonNetRepr(&parser, common));
    plOrder = std::make_unique<kelvor::ptnet::PlaceOrdering>(net->getNrPlaces());
    // Place i gets position i, as does transition i below: the net's own numbering, with no
    // ordering heuristic.
    for (uint32_t i = 0; i < net->getNrPlaces(); ++i) plOrder->assign(i, net->getPlaces()[i]);
    trOrder = std::make_unique<kelvor::ptnet::TransOrdering>(net->getNrTrans());
    for (uint32_t i = 0; i < net->getNrTrans(); ++i) trOrder->assign(i, net->getTrans()[i]);
    // The order matters from here on: the dictionary is derived from the place order, init hands
    // it to the diagram package as a raw pointer, and only then can makeDD build the marking the
    // forward search starts from.
    dict = Kind::NetCfg::genDict(*plOrder);
    DD::init(dict.get(), preset<Kind>(presetId));
    m0 = Kind::NetCfg::makeDD(kelvor::ptnet::PTNetBasicMarking(*net), *net, 1);
    NetDD netDD(*net, *plOrder, *trOrder, builder, true);
    rs = saturation<NetDD>()->getReachAlgorithm(netDD, 100000)->fwdReach(m0);
  }

  // The properties of a property file given as text.
  void read(const std::string& xml, Formulas& formulas, IdList& ids) {
    // The counter is raised first, so the calls write properties1.xml, properties2.xml and so on,
    // and none overwrites an earlier file.
    const std::string path = dir.file("properties" + std::to_string(++files_) + ".xml");
    writeFile(path, xml);
    mcc.parseMCCFile(net.get(), path, formulas, ids);
  }

  // The contest checker's report of the lists, with the bounds computed.
  std::string check(const Formulas& formulas, const IdList& ids,
                    std::chrono::steady_clock::time_point startUp = std::chrono::steady_clock::now()) {
    // The bounds are derived from the stored reachability set and have to be there before the
    // checker runs.
    kelvor::mcc::computePlacesBounds(rs, builder);
    std::ostringstream out;
    auto choice = saturation<NetDD>();
    kelvor::dd_alg::NetInterfaces<NetDD> netDDs(*net, *plOrder, *trOrder, builder);
    // Initial marking and reachable set are reused from the constructor. The default startUp is
    // evaluated anew at each call, so it is the moment of the call.
    kelvor::mcc::modelCheckMCC<NetDD, Atom>(*choice, netDDs.forChoice(*choice), 100000, m0, rs, formulas, ids, out,
                                            startUp);
    return out.str();
  }

  // Runs read and check on fresh lists, so the report covers the properties of this text alone.
  std::string answer(const std::string& xml) {
    Formulas formulas;
    IdList ids;
    read(xml, formulas, ids);
    return check(formulas, ids);
  }

  // Declaration order is construction order: parser needs builder, and mcc needs parser.
  TempDir dir;
  vesk::functions::SIMFunctionBuilder builder;
  vesk::functions::BisonFunctionParser parser;
  typename Kind::Reader mcc;
  std::unique_ptr<kelvor::ptnet::PTNet> net;
  std::unique_ptr<kelvor::ptnet::PlaceOrdering> plOrder;
  std::unique_ptr<kelvor::ptnet::TransOrdering> trOrder;
  // Declared before m0 and rs, so it is destroyed after them; the diagram package was given only a
  // raw pointer to it.
  std::unique_ptr<vesk::dd::BasicDictionary> dict;
  DD m0;
  DD rs;

 private:
  int files_ = 0;
};

using MccWorld = MccWorldOf<IddKind>;
using ZbddMccWorld = MccWorldOf<ZbddKind>;

}  // namespace kelvor::test
