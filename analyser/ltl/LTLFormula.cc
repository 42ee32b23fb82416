#include "analyser/ltl/LTLFormula.h"

#include <map>

#include "analyser/ltl/LTLLabel.h"
#include "common/formula/ILFormula.h"

namespace kelvor::ltl {

namespace {

template <class Atom>
LTLFormula<Atom> make(typename LTLFormula<Atom>::TType t, const LTLFormula<Atom>* f, const LTLFormula<Atom>* g,
                      vesk::functions::Function* lo, vesk::functions::Function* hi) {
  auto* label = new LTLLabel<Atom>(t, nullptr, lo, hi);
  return LTLFormula<Atom>(LTLFormula<Atom>::storage_.create(label, f == nullptr ? nullptr : f->getRep(),
                                                            g == nullptr ? nullptr : g->getRep()));
}

template <class Atom>
const LTLLabel<Atom>& labelOf(const LTLFormula<Atom>& f) {
  return static_cast<const LTLLabel<Atom>&>(*f.getRep()->getLabel());
}

}  // namespace

template <class Atom>
LTLFormula<Atom> LTLFormula<Atom>::create(const Atom& a) {
  auto* label = new LTLLabel<Atom>(ATOM, new Atom(a), nullptr, nullptr);
  return LTLFormula(LTLFormula::storage_.create(label, nullptr, nullptr));
}

template <class Atom>
LTLFormula<Atom> LTLFormula<Atom>::create(bool b) {
  return create(Atom::createConst(b ? Atom::TRUE_ : Atom::FALSE_));
}

template <class Atom>
LTLFormula<Atom> LTLFormula<Atom>::create(TType t, const LTLFormula& f) {
  return make<Atom>(t, &f, nullptr, nullptr, nullptr);
}

template <class Atom>
LTLFormula<Atom> LTLFormula<Atom>::create(TType t, const LTLFormula& f, Function* lo, Function* hi) {
  return make<Atom>(t, &f, nullptr, lo, hi);
}

template <class Atom>
LTLFormula<Atom> LTLFormula<Atom>::create(TType t, const LTLFormula& f, const LTLFormula& g) {
  return make<Atom>(t, &f, &g, nullptr, nullptr);
}

template <class Atom>
LTLFormula<Atom> LTLFormula<Atom>::create(TType t, const LTLFormula& f, const LTLFormula& g, Function* lo,
                                          Function* hi) {
  return make<Atom>(t, &f, &g, lo, hi);
}

template <class Atom>
LTLFormula<Atom> LTLFormula<Atom>::create(TType t, Function* lo) {
  return make<Atom>(t, nullptr, nullptr, lo, nullptr);
}

template <class Atom>
LTLFormula<Atom> LTLFormula<Atom>::create(TType t, Function* lo, Function* hi) {
  return make<Atom>(t, nullptr, nullptr, lo, hi);
}

template <class Atom>
typename LTLFormula<Atom>::TType LTLFormula<Atom>::getToken() const {
  return labelOf(*this).getToken();
}

template <class Atom>
Atom LTLFormula<Atom>::getAtomic() const {
  const Atom* atom = labelOf(*this).getAtom();
  return atom == nullptr ? Atom() : *atom;
}

template <class Atom>
bool LTLFormula<Atom>::isTrue() const {
  const Atom* atom = labelOf(*this).getAtom();
  return atom != nullptr && atom->getRep() != nullptr && atom->getToken() == Atom::TRUE_;
}

template <class Atom>
bool LTLFormula<Atom>::isFalse() const {
  const Atom* atom = labelOf(*this).getAtom();
  return atom != nullptr && atom->getRep() != nullptr && atom->getToken() == Atom::FALSE_;
}

unsigned generateVariableId(const std::string& name) {
  static std::map<std::string, unsigned> ids;
  const auto [it, added] = ids.emplace(name, static_cast<unsigned>(ids.size()));
  return it->second;
}

template class LTLFormula<vesk::il::ILFormula>;

}  // namespace kelvor::ltl
