// Small nets for the ordering tests, built straight through the net API.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet_order/Orderings.h"

namespace kelvor::test {

// Owns one net and adds nodes and arcs to it by name. Places get their indices in the order they
// are added, which the index-based expectations of the tests rely on.
class TestNet {
 public:
  using Place = kelvor::ptnet::Place;
  using Trans = kelvor::ptnet::Trans;
  using PTArc = kelvor::ptnet::PTArc;
  using TPArc = kelvor::ptnet::TPArc;

  TestNet() : net_(std::make_unique<kelvor::ptnet::PTNet>("test")) {}

  Place* place(const std::string& name, uint32_t tokens = 0, bool fixed = false) {
    auto* p = new Place(name, name, tokens, fixed, 0);
    net_->add(p);
    return p;
  }
  // Places named prefix0 .. prefix(n-1).
  void places(const std::string& prefix, unsigned n) {
    for (unsigned i = 0; i < n; ++i) place(prefix + std::to_string(i));
  }
  Trans* trans(const std::string& name, const std::string& function = "") {
    auto* t = new Trans(name, name, function, 0);
    net_->add(t);
    return t;
  }
  // The arc constructor takes the type before the weight, the reverse of the parameters here,
  // which put the weight first because tests set it more often alone.
  void pt(const std::string& p, const std::string& t, uint32_t w = 1, PTArc::ArcType type = PTArc::ordinaryArc) {
    net_->add(new PTArc(kelvor::ptnet::PTNet::generateId(), p, t, type, w));
  }
  void tp(const std::string& t, const std::string& p, uint32_t w = 1) {
    net_->add(new TPArc(kelvor::ptnet::PTNet::generateId(), t, p, w));
  }

  kelvor::ptnet::PTNet& net() { return *net_; }
  const Place* p(const std::string& name) const { return net_->findPlaceByName(name); }
  const Trans* t(const std::string& name) const { return net_->findTransByName(name); }

 private:
  // Moving a TestNet moves just this pointer, so the net keeps its address; copying is ruled out.
  std::unique_ptr<kelvor::ptnet::PTNet> net_;
};

// The names in position order.
template <class Ord>
std::vector<std::string> namesOf(const Ord& ordering) {
  std::vector<std::string> names;
  // A position without an element shows up as a name mismatch in the test instead of a null
  // dereference.
  for (auto* e : ordering) names.push_back(e == nullptr ? std::string("<none>") : e->getName());
  return names;
}

// The ordering of the names given, position 0 first.
inline kelvor::ptnet::PlaceOrdering placeOrder(const kelvor::ptnet::PTNet& net, const std::vector<std::string>& names) {
  // Sized by the names, not by the net, so a test can leave places out and get a partial ordering.
  kelvor::ptnet::PlaceOrdering ordering(static_cast<uint32_t>(names.size()));
  for (uint32_t i = 0; i < names.size(); ++i) ordering.assign(i, net.findPlaceByName(names[i]));
  return ordering;
}

using Names = std::vector<std::string>;

}  // namespace kelvor::test
