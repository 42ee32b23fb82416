// Plain-text pictures of interchange elements, so that tests compare whole
// nets and builder call sequences as strings.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/andl/Net.h"
#include "common/andl/builder.h"

namespace kelvor::test {

// The overloads return their line without a newline. dumpNet adds it, and RecordingBuilder stores
// the bare lines as log entries.
std::string describe(const vesk::andl::Function& f);
std::string describe(const vesk::andl::Constant& c);
std::string describe(const vesk::andl::Place& p);
std::string describe(const vesk::andl::Observer& o);
std::string describe(const vesk::andl::Transition& t);
std::string describe(const vesk::andl::Coarse& c);
// Every field of the net, one element per line.
std::string dumpNet(const vesk::andl::Net& net);

// Logs every call it receives, in order; keeps the base bookkeeping.
class RecordingBuilder : public vesk::andl::builder {
 public:
  // Only adds an entry; earlier entries stay in the log.
  void reset() override { log.push_back("reset"); }
  void setName(std::string name) override { log.push_back("setName " + name); }
  void setType(vesk::andl::NetType type) override {
    log.push_back("setType " + std::to_string(static_cast<int>(type)));
  }
  // The element is turned into text during the call, so changes made to the shared object
  // afterwards do not show in the log. The pointer must not be null, since it is dereferenced at
  // once. The element is not passed on to the base.
  void addFunction(std::shared_ptr<vesk::andl::Function> f) override { log.push_back(describe(*f)); }
  void addConstant(std::shared_ptr<vesk::andl::Constant> c) override { log.push_back(describe(*c)); }
  void addObserver(std::shared_ptr<vesk::andl::Observer> o) override { log.push_back(describe(*o)); }
  void addPlace(std::shared_ptr<vesk::andl::Place> p) override { log.push_back(describe(*p)); }
  void addTransition(std::shared_ptr<vesk::andl::Transition> t) override { log.push_back(describe(*t)); }
  void addCoarse(std::shared_ptr<vesk::andl::Coarse> c) override { log.push_back(describe(*c)); }
  // Unlike the add calls, this one is forwarded. The call has to be qualified with builder::,
  // because an unqualified one would reach this override again and recurse without end.
  void registerValueSet(std::string name) override {
    log.push_back("valueset " + name);
    builder::registerValueSet(name);
  }
  void registerGroup(std::string name) override {
    log.push_back("group " + name);
    builder::registerGroup(name);
  }
  // Colour elements leave just a fixed word, so the log shows when and how often they arrive but
  // not what they hold.
  void addColorset(std::shared_ptr<vesk::andl::Colorset>) override { log.push_back("colorset"); }
  void addVariable(std::shared_ptr<vesk::andl::Variable>) override { log.push_back("variable"); }
  void addColorFunction(std::shared_ptr<vesk::andl::ColorFunction>) override { log.push_back("colorfunction"); }

  // Public so that tests can compare it directly with an expected list of strings.
  std::vector<std::string> log;
};

}  // namespace kelvor::test
