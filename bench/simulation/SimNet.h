// A net read from ANDL text with plain orders, the diagram package set up
// over its places, and its Markov model: what the simulation benchmarks
// simulate; the Kanban text with N kanbans per cell. RingNet.h has the ring.
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/ctmc/KanbanChain.h"
#include "bench/ctmc/RingNet.h"

namespace kelvor::bench {

inline std::string kanbanText(int n) {
  std::ifstream in(kanbanFile(n, "sim_"));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct SimNet {
  ChainOptions& options = chainOptions();
  vesk::functions::SIMFunctionBuilder builder{vesk::functions::fReg()};
  vesk::functions::BisonFunctionParser parser{builder};
  std::unique_ptr<kelvor::ptnet::PTNet> net;
  std::unique_ptr<kelvor::aux::Ordering<const kelvor::ptnet::Place*>> plOrder;
  std::unique_ptr<kelvor::aux::Ordering<const kelvor::ptnet::Trans*>> trOrder;
  std::unique_ptr<vesk::dd::BasicDictionary> dict;
  std::unique_ptr<IddSession> session;
  std::unique_ptr<kelvor::ctmc::MarkovModel> model;

  SimNet(const std::string& andl, const std::string& tag) {
    const std::string file = "/tmp/bench_simulation_" + tag + ".andl";
    std::ofstream(file) << andl;
    net.reset(kelvor::ptnet::parseANDL(&parser, file));
    plOrder = std::make_unique<kelvor::aux::Ordering<const kelvor::ptnet::Place*>>(net->getNrPlaces());
    for (uint32_t i = 0; i < net->getNrPlaces(); ++i) plOrder->assign(i, net->getPlaces()[i]);
    trOrder = std::make_unique<kelvor::aux::Ordering<const kelvor::ptnet::Trans*>>(net->getNrTrans());
    for (uint32_t i = 0; i < net->getNrTrans(); ++i) trOrder->assign(i, net->getTrans()[i]);
    dict = KanbanCfg::genDict(*plOrder);
    session = std::make_unique<IddSession>(dict.get());
    model = std::make_unique<kelvor::ctmc::MarkovModel>(*net, *plOrder, *trOrder, builder);
  }
};

}  // namespace kelvor::bench
