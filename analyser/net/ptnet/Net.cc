/*
 * Implements the container that owns a net's places, transitions and arcs and keeps several views
 * of them in step: vectors in the order of adding, maps by id and name, and arc lists indexed by a
 * node's position. Nodes have to be added before their arcs, because adding an arc resolves both
 * end ids and links the arc into the lists of both nodes. Removing a node runs the other way: its
 * arcs go first, then the node, then the nodes behind it are renumbered. The conflict sets stand
 * apart and are filled only through addToEcs.
 */
#include "analyser/net/ptnet/Net.h"

#include <algorithm>
#include <iostream>
#include <ostream>

#include "analyser/net/ptnet/PTNet.h"
#include "common/exc/Messages.h"

namespace kelvor::net {

namespace {

// Drops the first occurrence and keeps the order of the rest, which the arc lists promise. An
// absent element changes nothing.
template <class V, class E>
void eraseFirst(V& list, E* e) {
  auto it = std::find(list.begin(), list.end(), e);
  if (it != list.end()) list.erase(it);
}

// The key may by now belong to a later element with the same id or name, since adding overwrites
// the map entry. Comparing the pointer keeps that newer entry when the older element goes.
template <class M, class E>
void eraseIfMapsTo(M& map, const std::string& key, E* e) {
  auto it = map.find(key);
  if (it != map.end() && it->second == e) map.erase(it);
}

template <class M>
typename M::mapped_type lookUp(const M& map, const std::string& key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : it->second;
}

// Keys with a common prefix are neighbours in a sorted map, so the range ends at the first key
// without it. With keys a1, b1, b2, c and prefix b it runs from b1 up to, but not including, c.
// Without a match both iterators are equal.
template <class M>
std::pair<typename M::const_iterator, typename M::const_iterator> prefixRange(const M& map, const std::string& prefix) {
  auto first = map.lower_bound(prefix);
  auto last = first;
  while (last != map.end() && last->first.compare(0, prefix.size(), prefix) == 0) ++last;
  return {first, last};
}

// Takes an arc out of the far end's list and the net's list, and deletes it.
template <class E>
void unlinkShadowed(E* a, std::vector<E*>& farEnd, std::vector<E*>& all) {
  eraseFirst(farEnd, a);
  eraseFirst(all, a);
  delete a;
}

// Ends the run the way the readers' callers expect for an arc to nothing:
// the id and the complaint on standard output, status 1.
[[noreturn]] void unknownEnd(const std::string& id, const char* what) {
  std::cout << id << what << "\n" << std::flush;
  ERROR("%s", "");
}

}  // namespace

// ---- conflict sets ----

template <class P, class T, class A, class B>
bool Net<P, T, A, B>::ECS::add(P* p, T* t) {
  // Seeding the place makes the place test below succeed, so a fresh set accepts whatever pair it
  // is given first.
  if (places_.empty()) places_.insert(p);
  if (trans_.count(t)) {
    places_.insert(p);
    return true;
  }
  if (places_.count(p)) {
    trans_.insert(t);
    minPriority_ = std::min<uint32_t>(minPriority_, 0);
    return true;
  }
  return false;
}

template <class P, class T, class A, class B>
bool Net<P, T, A, B>::ECS::merge(ECS& other) {
  bool shared = false;
  for (T* t : other.trans_) {
    if (trans_.count(t)) {
      shared = true;
      break;
    }
  }
  if (!shared) return false;
  places_.insert(other.places_.begin(), other.places_.end());
  trans_.insert(other.trans_.begin(), other.trans_.end());
  return true;
}

template <class P, class T, class A, class B>
std::ostream& Net<P, T, A, B>::ECS::output(std::ostream& os) const {
  os << "--ECS--" << getNrTrans() << "\n";
  for (T* t : trans_) os << t->getName() << " ";
  return os << "\n";
}

// ---- the net ----

template <class P, class T, class A, class B>
Net<P, T, A, B>::Net(std::string name) : name_(std::move(name)) {}

template <class P, class T, class A, class B>
Net<P, T, A, B>::~Net() {
  // Deletes through the vectors, not the maps: an element whose id was taken over by a later one
  // is no longer in the id map but still owned.
  for (A* a : ptArcs_) delete a;
  for (B* a : tpArcs_) delete a;
  for (P* p : places_) delete p;
  for (T* t : trans_) delete t;
}

template <class P, class T, class A, class B>
void Net<P, T, A, B>::setMass(double mass) {
  // The flag tells an explicit mass of 1.0 from the default, which is also 1.0.
  mass_ = mass;
  massSet_ = true;
}

template <class P, class T, class A, class B>
bool Net<P, T, A, B>::indexOf(const P* p, uint32_t& idx) const {
  // The net is compared first because an index from another net could be in range here. The slot
  // test then confirms that the stored index leads back to this very node.
  if (p == nullptr || p->getNet() != this) return false;
  idx = p->getIdx();
  return idx < places_.size() && places_[idx] == p;
}

template <class P, class T, class A, class B>
bool Net<P, T, A, B>::indexOf(const T* t, uint32_t& idx) const {
  if (t == nullptr || t->getNet() != this) return false;
  idx = t->getIdx();
  return idx < trans_.size() && trans_[idx] == t;
}

template <class P, class T, class A, class B>
void Net<P, T, A, B>::add(P* p) {
  places_.push_back(p);
  placesById_[p->getId()] = p;
  placesByName_[p->getName()] = p;
  // Position i in these lists and in places_ means the same place, so a new place needs a row in
  // each even while it has no arcs.
  placePost_.emplace_back();
  placePre_.emplace_back();
  p->setNet(this);
  p->setIdx(static_cast<uint32_t>(places_.size() - 1));
}

template <class P, class T, class A, class B>
void Net<P, T, A, B>::add(T* t) {
  // Only transition names have to be unique; a second place of the same name is accepted and takes
  // over the name entry.
  if (findTransByName(t->getName()) != nullptr) {
    std::cout << t->getName() << std::flush;
    ERROR("transition exists!");
  }
  trans_.push_back(t);
  transById_[t->getId()] = t;
  transByName_[t->getName()] = t;
  transPost_.emplace_back();
  transPre_.emplace_back();
  t->setNet(this);
  t->setIdx(static_cast<uint32_t>(trans_.size() - 1));
}

template <class P, class T, class A, class B>
void Net<P, T, A, B>::add(A* a) {
  // The arc's ids choose its ends; for a duplicate id that is the node added last. Both ends are
  // resolved before the arc is linked anywhere.
  P* p = findPlaceById(a->getPlaceId());
  if (p == nullptr) unknownEnd(a->getPlaceId(), "place not found!");
  T* t = findTransById(a->getTransId());
  if (t == nullptr) unknownEnd(a->getTransId(), "transition not found!");
  ptArcs_.push_back(a);
  ptArcsById_[a->getId()] = a;
  a->setPlace(p);
  a->setTrans(t);
  a->setNet(this);
  placePost_[p->getIdx()].push_back(a);
  transPre_[t->getIdx()].push_back(a);
}

template <class P, class T, class A, class B>
void Net<P, T, A, B>::add(B* a) {
  // Both ends are looked up: an arc to nothing would leave a null place in
  // the lists every analysis walks.
  P* p = findPlaceById(a->getPlaceId());
  if (p == nullptr) unknownEnd(a->getPlaceId(), "place not found!");
  T* t = findTransById(a->getTransId());
  if (t == nullptr) unknownEnd(a->getTransId(), "transition not found!");
  tpArcs_.push_back(a);
  tpArcsById_[a->getId()] = a;
  a->setPlace(p);
  a->setTrans(t);
  a->setNet(this);
  placePre_[p->getIdx()].push_back(a);
  transPost_[t->getIdx()].push_back(a);
}

template <class P, class T, class A, class B>
void Net<P, T, A, B>::remove(A* a) {
  // An arc whose id a later arc took over is not the one found here, so it stays. Removing one of
  // its end nodes unlinks it.
  if (a == nullptr || findPTArcById(a->getId()) != a) return;
  uint32_t idx;
  if (indexOf(a->getPlace(), idx)) eraseFirst(placePost_[idx], a);
  if (indexOf(a->getTrans(), idx)) eraseFirst(transPre_[idx], a);
  // The arc's id is still needed here, so the deletion has to come last.
  ptArcsById_.erase(a->getId());
  eraseFirst(ptArcs_, a);
  delete a;
}

template <class P, class T, class A, class B>
void Net<P, T, A, B>::remove(B* a) {
  if (a == nullptr || findTPArcById(a->getId()) != a) return;
  uint32_t idx;
  if (indexOf(a->getPlace(), idx)) eraseFirst(placePre_[idx], a);
  if (indexOf(a->getTrans(), idx)) eraseFirst(transPost_[idx], a);
  tpArcsById_.erase(a->getId());
  eraseFirst(tpArcs_, a);
  delete a;
}

template <class P, class T, class A, class B>
void Net<P, T, A, B>::remove(P* p) {
  uint32_t idx;
  if (!indexOf(p, idx)) return;
  // Copies: each removal changes the list.
  for (B* a : std::vector<B*>(placePre_[idx])) remove(a);
  for (A* a : std::vector<A*>(placePost_[idx])) remove(a);
  // Arcs whose id a later arc took over are not removed by id; unlink them here.
  for (B* a : placePre_[idx]) unlinkShadowed(a, transPost_[a->getTrans()->getIdx()], tpArcs_);
  // Only the transition's list and the net's list change inside this loop. Erasing from the
  // place's own row would invalidate the iteration; that row goes as a whole below.
  for (A* a : placePost_[idx]) unlinkShadowed(a, transPre_[a->getTrans()->getIdx()], ptArcs_);
  placePre_.erase(placePre_.begin() + idx);
  placePost_.erase(placePost_.begin() + idx);
  eraseIfMapsTo(placesById_, p->getId(), p);
  eraseIfMapsTo(placesByName_, p->getName(), p);
  places_.erase(places_.begin() + idx);
  // Places behind the gap move down by one. Removing index 1 of four gives the places at 2 and 3
  // the indices 1 and 2, in line with their rows; without this indexOf would reject them.
  for (uint32_t i = idx; i < places_.size(); ++i) places_[i]->setIdx(i);
  delete p;
}

template <class P, class T, class A, class B>
void Net<P, T, A, B>::remove(T* t) {
  uint32_t idx;
  if (!indexOf(t, idx)) return;
  // The transition must still be in trans_ at its old index while its arcs go, because removing an
  // arc finds the row through indexOf.
  for (A* a : std::vector<A*>(transPre_[idx])) remove(a);
  for (B* a : std::vector<B*>(transPost_[idx])) remove(a);
  for (A* a : transPre_[idx]) unlinkShadowed(a, placePost_[a->getPlace()->getIdx()], ptArcs_);
  for (B* a : transPost_[idx]) unlinkShadowed(a, placePre_[a->getPlace()->getIdx()], tpArcs_);
  transPre_.erase(transPre_.begin() + idx);
  transPost_.erase(transPost_.begin() + idx);
  eraseIfMapsTo(transById_, t->getId(), t);
  eraseIfMapsTo(transByName_, t->getName(), t);
  trans_.erase(trans_.begin() + idx);
  for (uint32_t i = idx; i < trans_.size(); ++i) trans_[i]->setIdx(i);
  delete t;
}

template <class P, class T, class A, class B>
P* Net<P, T, A, B>::findPlaceByName(const std::string& s) const {
  return lookUp(placesByName_, s);
}

template <class P, class T, class A, class B>
P* Net<P, T, A, B>::findPlaceById(const std::string& s) const {
  return lookUp(placesById_, s);
}

template <class P, class T, class A, class B>
T* Net<P, T, A, B>::findTransByName(const std::string& s) const {
  return lookUp(transByName_, s);
}

template <class P, class T, class A, class B>
T* Net<P, T, A, B>::findTransById(const std::string& s) const {
  return lookUp(transById_, s);
}

template <class P, class T, class A, class B>
A* Net<P, T, A, B>::findPTArcById(const std::string& s) const {
  return lookUp(ptArcsById_, s);
}

template <class P, class T, class A, class B>
B* Net<P, T, A, B>::findTPArcById(const std::string& s) const {
  return lookUp(tpArcsById_, s);
}

template <class P, class T, class A, class B>
std::ostream& Net<P, T, A, B>::output(std::ostream& os) const {
  os << "(NrP: " << getNrPlaces() << " NrTr: " << getNrTrans() << ")\n\n";
  for (P* p : places_) p->apnnOutput(os);
  os << "\n";
  for (T* t : trans_) t->apnnOutput(os);
  os << "\n";
  for (A* a : ptArcs_) a->apnnOutput(os);
  os << "\n";
  for (B* a : tpArcs_) a->apnnOutput(os);
  os << "\n";
  for (const ECS& e : ecs_) e.output(os);
  return os << "\n";
}

template <class P, class T, class A, class B>
void Net<P, T, A, B>::addConstantPlace(const std::string& name, uint64_t tokens, uint32_t prefix) {
  // A second call with the same name replaces the earlier entry.
  constantPlaces_[name] = {tokens, prefix};
}

template <class P, class T, class A, class B>
bool Net<P, T, A, B>::constantTokens(const std::string& name, uint64_t& tokens) const {
  tokens = 0;
  bool found = false;
  // Entries beginning with the name are neighbours, but a longer one counts only if its base name
  // has exactly this length. With P_1 (2 tokens, prefix 1), P_2 (3, prefix 1) and Px (5, prefix
  // 2), asking for P gives 5 and skips Px. The separate flag tells a constant place with 0 tokens
  // from no place.
  for (auto it = constantPlaces_.lower_bound(name);
       it != constantPlaces_.end() && it->first.compare(0, name.size(), name) == 0; ++it) {
    if (it->first.size() != name.size() && it->second.second != name.size()) continue;
    tokens += it->second.first;
    found = true;
  }
  return found;
}

template <class P, class T, class A, class B>
auto Net<P, T, A, B>::findPlacesStartingWith(const std::string& prefix) const
    -> std::pair<typename PlaceMap::const_iterator, typename PlaceMap::const_iterator> {
  return prefixRange(placesByName_, prefix);
}

template <class P, class T, class A, class B>
auto Net<P, T, A, B>::findTransStartingWith(const std::string& prefix) const
    -> std::pair<typename TransMap::const_iterator, typename TransMap::const_iterator> {
  return prefixRange(transByName_, prefix);
}

template <class P, class T, class A, class B>
void Net<P, T, A, B>::addToEcs(A* a) {
  if (a->getArcType() != A::ordinaryArc) return;
  P* p = findPlaceById(a->getPlaceId());
  T* t = findTransById(a->getTransId());
  // Unlike add, an arc with an unknown end is silently ignored here.
  if (p == nullptr || t == nullptr) return;
  bool taken = false;
  for (ECS& e : ecs_) {
    if (e.add(p, t)) {
      taken = true;
      break;
    }
  }
  if (!taken) {
    ECS fresh;
    fresh.add(p, t);
    ecs_.push_back(fresh);
  }
  // The index i moves on only after a full pass without a merge. A set that absorbed another now
  // holds more transitions, so it is compared with the others again from the start.
  for (size_t i = 0; i < ecs_.size();) {
    bool merged = false;
    for (size_t j = 0; j < ecs_.size(); ++j) {
      if (j == i) continue;
      if (ecs_[i].merge(ecs_[j])) {
        ecs_.erase(ecs_.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
        break;
      }
    }
    if (!merged) ++i;
  }
}

// Arcs of every type count, so places that are only read, reset or inhibiting are included.
// Several arcs from one place yield a single entry.
template <class P, class T, class A, class B>
auto Net<P, T, A, B>::getSetOfTrPrePlaces(const T* t) const -> PlaceSet {
  PlaceSet result;
  if (auto pre = getPreArcs(t))
    for (A* a : *pre) result.insert(a->getPlace());
  return result;
}

template <class P, class T, class A, class B>
auto Net<P, T, A, B>::getSetOfTrPostPlaces(const T* t) const -> PlaceSet {
  PlaceSet result;
  if (auto post = getPostArcs(t))
    for (B* a : *post) result.insert(a->getPlace());
  return result;
}

template <class P, class T, class A, class B>
auto Net<P, T, A, B>::getSetOfTrPlaces(const T* t) const -> PlaceSet {
  PlaceSet result = getSetOfTrPrePlaces(t);
  PlaceSet post = getSetOfTrPostPlaces(t);
  result.insert(post.begin(), post.end());
  return result;
}

template <class P, class T, class A, class B>
auto Net<P, T, A, B>::getSetOfPlTrans(const P* p) const -> TransSet {
  TransSet result;
  if (auto post = getPostArcs(p))
    for (A* a : *post) result.insert(a->getTrans());
  if (auto pre = getPreArcs(p))
    for (B* a : *pre) result.insert(a->getTrans());
  return result;
}

template <class P, class T, class A, class B>
std::string Net<P, T, A, B>::generateId() {
  // The counter belongs to the template instantiation, not to a net object, so ids continue across
  // nets: __0__, then __1__.
  static unsigned counter = 0;
  return "__" + std::to_string(counter++) + "__";
}

// The member definitions live in this source file, so other units can link only against the
// combination instantiated here. Another set of element types needs its own line.
template class Net<kelvor::ptnet::Place, kelvor::ptnet::Trans, kelvor::ptnet::PTArc, kelvor::ptnet::TPArc>;

}  // namespace kelvor::net
