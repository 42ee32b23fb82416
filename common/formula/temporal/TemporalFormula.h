// The formula handle of a temporal logic over state formulas as atoms. Each
// logic derives its formula class from TemporalFormula and so gets a node
// store of its own; its token set and its label class say what differs.
#pragma once

#include "common/formula/Formula.h"

namespace vesk::formula::temporal {

// The language tag of a logic: its formula class.
template <class F>
struct Cfg {
  using Handle = F;
};

// Self: the logic's formula class. Tokens: its token set (TType and the
// tokens ATOM, NEG, AND, OR). LabelT: its label class, with a constructor
// from the token and the atom whose further arguments have defaults, and
// a copy constructor that makes an equal label.
template <class Self, class Atom, class Tokens, class LabelT>
class TemporalFormula : public vesk::formula::Formula<Cfg<Self>>, public Tokens {
 public:
  using TType = typename Tokens::TType;
  using LabelType = LabelT;
  using vesk::formula::Formula<Cfg<Self>>::Formula;

  // Each makes one new label and node; operands are shared, not consumed.
  static Self create(const Atom& a) { return make(new LabelT(Tokens::ATOM, new Atom(a)), nullptr, nullptr); }
  static Self create(bool b) { return create(Atom::createConst(b ? Atom::TRUE_ : Atom::FALSE_)); }
  static Self create(TType t, const Self& f) { return make(new LabelT(t, nullptr), &f, nullptr); }
  static Self create(TType t, const Self& f, const Self& g) { return make(new LabelT(t, nullptr), &f, &g); }

  // A new node with a label equal to f's over the given operands.
  static Self rebuild(const Self& f, const Self& down, const Self* right) {
    return make(new LabelT(f.label()), &down, right);
  }

  const LabelT& label() const { return static_cast<const LabelT&>(*this->rep_->getLabel()); }

  TType getToken() const { return label().getToken(); }
  // For an atom root; a handle without a node otherwise.
  Atom getAtomic() const {
    const Atom* atom = label().getAtom();
    return atom == nullptr ? Atom() : *atom;
  }
  bool isTrue() const { return holdsConstant(Atom::TRUE_); }
  bool isFalse() const { return holdsConstant(Atom::FALSE_); }

 protected:
  // Takes the label.
  static Self make(LabelT* label, const Self* down, const Self* right) {
    return Self(Self::storage_.create(label, down == nullptr ? nullptr : down->getRep(),
                                      right == nullptr ? nullptr : right->getRep()));
  }

 private:
  bool holdsConstant(typename Atom::TType constant) const {
    const Atom* atom = label().getAtom();
    return atom != nullptr && atom->getRep() != nullptr && atom->getToken() == constant;
  }
};

}  // namespace vesk::formula::temporal
