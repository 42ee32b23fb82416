// The net container: places, transitions and arcs in the order of adding,
// lookups by id and name, the per-node arc lists and the conflict sets.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "analyser/net/ptnet/NetOrder.h"

namespace kelvor::net {

template <class Place, class Trans, class PTArc, class TPArc>
class Net {
 public:
  // Sets keyed by element pointers walk in net order (see NetOrder.h).
  using PlaceSet = std::set<Place*, kelvor::ptnet::NetOrderLess<Place>>;
  using TransSet = std::set<Trans*, kelvor::ptnet::NetOrderLess<Trans>>;
  using PlaceMap = std::map<std::string, Place*>;
  using TransMap = std::map<std::string, Trans*>;

  // An extended conflict set: places and transitions joined by ordinary arcs.
  class ECS {
   public:
    ECS() = default;
    ECS(const ECS& other) = default;
    ECS& operator=(const ECS& other) = default;

    // Takes the pair when the set is fresh or shares the place or the transition.
    virtual bool add(Place* p, Trans* t);
    // Absorbs other when they share a transition; other is left as it was.
    virtual bool merge(ECS& other);
    virtual uint32_t getNrTrans() const { return static_cast<uint32_t>(trans_.size()); }
    virtual ~ECS() = default;
    virtual std::ostream& output(std::ostream& os) const;

    // Transitions carry no priorities here: both stay 0.
    uint32_t getMinPriority() const { return minPriority_; }
    uint32_t getMaxPriority() const { return maxPriority_; }
    bool isPure() const { return maxPriority_ == minPriority_; }
    const PlaceSet& getPlaces() const { return places_; }
    const TransSet& getTrans() const { return trans_; }

   private:
    PlaceSet places_;
    uint32_t maxPriority_ = 0;
    uint32_t minPriority_ = 0;
    TransSet trans_;
  };

  explicit Net(std::string name = "");
  Net(const Net&) = delete;
  Net& operator=(const Net&) = delete;
  virtual ~Net();

  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }

  virtual void setMass(double mass);
  virtual double getMass() const { return mass_; }
  virtual bool massSet() const { return massSet_; }

  // Take ownership. A transition whose name exists ends the run; an arc
  // whose place or transition id names nothing ends the run.
  virtual void add(Place* p);
  virtual void add(Trans* t);
  virtual void add(PTArc* a);
  virtual void add(TPArc* a);
  // A place an unfolding left out for having no arcs: its count stays
  // `tokens`; prefix is the length of its coloured base name.
  void addConstantPlace(const std::string& name, uint64_t tokens, uint32_t prefix);
  // The tokens of the constant place of that name, or of those unfolded
  // from a coloured place of that name, summed; false when there is none.
  bool constantTokens(const std::string& name, uint64_t& tokens) const;
  // Unlink and delete; elements that are not in this net are left alone.
  virtual void remove(Place* p);
  virtual void remove(Trans* t);
  virtual void remove(PTArc* a);
  virtual void remove(TPArc* a);

  // Null for unknown keys; with duplicate keys the element added last.
  virtual Place* findPlaceByName(const std::string& s) const;
  virtual Place* findPlaceById(const std::string& s) const;
  virtual Trans* findTransByName(const std::string& s) const;
  virtual Trans* findTransById(const std::string& s) const;
  virtual PTArc* findPTArcById(const std::string& s) const;
  virtual TPArc* findTPArcById(const std::string& s) const;

  virtual const std::vector<Place*>& getPlaces() const { return places_; }
  virtual uint32_t getNrPlaces() const { return static_cast<uint32_t>(places_.size()); }
  virtual const std::vector<Trans*>& getTrans() const { return trans_; }
  virtual uint32_t getNrTrans() const { return static_cast<uint32_t>(trans_.size()); }
  virtual const std::vector<PTArc*>& getPTArcs() const { return ptArcs_; }
  virtual const std::vector<TPArc*>& getTPArcs() const { return tpArcs_; }

  // The arc lists of a node, in the order of adding; null when empty.
  virtual const std::vector<PTArc*>* getPostArcs(const Place* p) const { return arcsAt(placePost_, p); }
  virtual uint32_t getNrPostArcs(const Place* p) const { return countOf(getPostArcs(p)); }
  virtual const std::vector<TPArc*>* getPreArcs(const Place* p) const { return arcsAt(placePre_, p); }
  virtual uint32_t getNrPreArcs(const Place* p) const { return countOf(getPreArcs(p)); }
  // Arcs of every type.
  virtual const std::vector<PTArc*>* getPreArcs(const Trans* t) const { return arcsAt(transPre_, t); }
  virtual uint32_t getNrPreArcs(const Trans* t) const { return countOf(getPreArcs(t)); }
  virtual const std::vector<TPArc*>* getPostArcs(const Trans* t) const { return arcsAt(transPost_, t); }
  virtual uint32_t getNrPostArcs(const Trans* t) const { return countOf(getPostArcs(t)); }

  // The listing (a report, not an APNN file).
  virtual std::ostream& output(std::ostream& os) const;

  // The elements whose names begin with the prefix, in byte-wise name order.
  virtual std::pair<typename PlaceMap::const_iterator, typename PlaceMap::const_iterator> findPlacesStartingWith(
      const std::string& prefix) const;
  virtual std::pair<typename TransMap::const_iterator, typename TransMap::const_iterator> findTransStartingWith(
      const std::string& prefix) const;

  // Folds an ordinary arc into the conflict sets; other types change nothing.
  virtual void addToEcs(PTArc* a);
  const std::vector<ECS>& getEcs() const { return ecs_; }

  PlaceSet getSetOfTrPrePlaces(const Trans* t) const;
  PlaceSet getSetOfTrPostPlaces(const Trans* t) const;
  PlaceSet getSetOfTrPlaces(const Trans* t) const;
  TransSet getSetOfPlTrans(const Place* p) const;

  template <class Cmp>
  std::set<Place*, Cmp> getSetOfTrPlaces(const Trans* t, Cmp cmp) const {
    std::set<Place*, Cmp> result(cmp);
    if (auto pre = getPreArcs(t))
      for (PTArc* a : *pre) result.insert(a->getPlace());
    if (auto post = getPostArcs(t))
      for (TPArc* a : *post) result.insert(a->getPlace());
    return result;
  }

  // "__" n "__" with a process-wide counter n starting at 0.
  static std::string generateId();

 private:
  // The position of a node of this net, or false.
  bool indexOf(const Place* p, uint32_t& idx) const;
  bool indexOf(const Trans* t, uint32_t& idx) const;
  template <class Node, class Arc>
  const std::vector<Arc*>* arcsAt(const std::vector<std::vector<Arc*>>& lists, const Node* n) const {
    uint32_t idx;
    return indexOf(n, idx) && !lists[idx].empty() ? &lists[idx] : nullptr;
  }
  template <class Arc>
  static uint32_t countOf(const std::vector<Arc*>* arcs) {
    return arcs ? static_cast<uint32_t>(arcs->size()) : 0;
  }

  std::string name_;
  // name -> (tokens, prefix)
  std::map<std::string, std::pair<uint64_t, uint32_t>> constantPlaces_;
  std::vector<Place*> places_;
  PlaceMap placesById_;
  PlaceMap placesByName_;
  std::vector<Trans*> trans_;
  TransMap transById_;
  TransMap transByName_;
  std::vector<PTArc*> ptArcs_;
  std::map<std::string, PTArc*> ptArcsById_;
  std::vector<TPArc*> tpArcs_;
  std::map<std::string, TPArc*> tpArcsById_;
  // Indexed by node idx; the lengths are the arc counts.
  std::vector<std::vector<PTArc*>> placePost_;
  std::vector<std::vector<TPArc*>> placePre_;
  std::vector<std::vector<TPArc*>> transPost_;
  std::vector<std::vector<PTArc*>> transPre_;
  double mass_ = 1.0;
  bool massSet_ = false;
  std::vector<ECS> ecs_;
};

}  // namespace kelvor::net
