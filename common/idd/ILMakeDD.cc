/*
 * Translates a state formula into the set of markings that satisfy it. makeDD checks the names
 * before any diagram is built and hands over to mkIdd, which walks the formula with an explicit
 * stack of frames. Formulas without a connective become one-variable diagrams in leafIdd;
 * connectives turn into intersection, union and complement of their operands' sets.
 */
#include "common/idd/ILMakeDD.h"

#include "common/dd/InterruptPoll.h"
#include "common/exc/Interrupt.h"
#include "common/formula/HeapRecursion.h"
#include "common/formula/NamesChecker.h"
#include "common/idd/Intsec.h"
#include "common/idd/Neg.h"
#include "common/idd/Unio.h"

namespace vesk::il {

using vesk::idd::Idd;

namespace {

class IddNamesChecker : public vesk::formula::NamesChecker {
 public:
  explicit IddNamesChecker(const vesk::dd::DDDictionary* dict) : dict_(dict) {}
  bool checkName(const std::string& name) override { return dict_->checkName(name); }

 private:
  const vesk::dd::DDDictionary* dict_;
};

// The first operand of a connective, and the only one of NEG; right gives the second.
ILFormula down(const ILFormula& f) { return ILFormula(f.getRep()->getDown()); }
ILFormula right(const ILFormula& f) { return ILFormula(f.getRep()->getRight()); }

}  // namespace

bool checkVarNames(const ILFormula& f) {
  const vesk::dd::DDDictionary* dict = Idd::getDDDicitonary();
  if (dict == nullptr) throw vesk::exc::Exc(VESK_HERE, "the IDD package is not set up");
  IddNamesChecker checker(dict);
  return f.checkNames(checker);
}

Idd makeDD(const ILFormula& f) {
  if (!checkVarNames(f)) throw vesk::exc::Exc(VESK_HERE, "Faulty IL formula");
  return mkIdd(f);
}

namespace {

// One atom, constant or empty formula.
Idd leafIdd(const ILFormula& f) {
  // A formula without a node holds for no marking.
  if (f.getRep() == nullptr) return Idd();
  // Looked up only on demand, since TRUE_ and the default case use no variable.
  auto var = [&] { return Idd::getDDDicitonary()->getVar(f.getName()); };
  switch (f.getToken()) {
    case ILFormula::TRUE_: return Idd(Idd::ALL);
    case ILFormula::VAR_IN: {
      // The interval is half open: lower 2 and upper 5 admit 2, 3 and 4. An upper of all ones
      // makes the LESS diagram ALL, which leaves only the lower limit.
      const Interval in = f.getInterval();
      const uint32_t v = var();
      const Idd atLeast(Idd::GREATER_EQUAL, v, in.lower);
      const Idd below(Idd::LESS, v, in.upper);
      return vesk::idd::intsec(atLeast, below);
    }
    case ILFormula::EQ: return Idd(Idd::EQUAL, var(), f.getVal());
    case ILFormula::NEQ: return Idd(Idd::NOT_EQUAL, var(), f.getVal());
    case ILFormula::GE: return Idd(Idd::GREATER_EQUAL, var(), f.getVal());
    case ILFormula::LE: return Idd(Idd::LESS_EQUAL, var(), f.getVal());
    case ILFormula::LT: return Idd(Idd::LESS, var(), f.getVal());
    case ILFormula::GT: return Idd(Idd::GREATER, var(), f.getVal());
    default: return Idd();
  }
}

}  // namespace

// A formula is as deep as its text is long (a chain of n conjunctions is n
// nodes deep): the connectives keep their pending operands on the heap.
Idd mkIdd(const ILFormula& root) {
  // a keeps the first operand's set while the second is built. Being a counted handle, it also
  // protects that set from garbage collections run by the operations in between.
  struct Frame {
    ILFormula f;
    Idd a{};
    bool haveA = false;
  };
  using S = vesk::formula::Step<Frame, Idd>;
  // Each step is a small operation that polls too rarely; a long formula
  // polls here.
  vesk::dd::InterruptPoll poll;
  // A binary connective passes here three times: with sub null it asks for its first operand, then
  // it stores that result and asks for the second, then it combines both. NEG is done on its
  // second pass.
  auto step = [&poll](Frame& fr, const Idd* sub) -> S {
    if (poll.due()) VESK_POLL_INTERRUPT();
    using vesk::idd::intsec;
    using vesk::idd::neg;
    using vesk::idd::unio;
    const ILFormula& f = fr.f;
    if (f.getRep() == nullptr) return S::done(leafIdd(f));
    const ILFormula::TType t = f.getToken();
    // Relies on the token order: the connectives lie together from NEG to EQV, and everything
    // outside that range is a leaf.
    if (t < ILFormula::NEG || t > ILFormula::EQV) return S::done(leafIdd(f));
    if (sub == nullptr) return S::call(Frame{down(f)});
    if (t == ILFormula::NEG) return S::done(neg(*sub));
    if (!fr.haveA) {
      fr.a = *sub;
      fr.haveA = true;
      return S::call(Frame{right(f)});
    }
    const Idd& x = fr.a;
    const Idd& y = *sub;
    switch (t) {
      case ILFormula::AND: return S::done(intsec(x, y));
      case ILFormula::OR: return S::done(unio(x, y));
      case ILFormula::IMP: return S::done(unio(neg(x), y));
      case ILFormula::RIMP: return S::done(unio(x, neg(y)));
      // Both implications together: a marking stays if it lies in x and y or in neither.
      default: {  // EQV
        const Idd left = unio(neg(x), y);
        const Idd rightSide = unio(x, neg(y));
        return S::done(intsec(left, rightSide));
      }
    }
  };
  return vesk::formula::recurseOnHeap<Idd>(Frame{root}, step);
}

}  // namespace vesk::il
