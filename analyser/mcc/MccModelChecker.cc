// The contest checker and its instances for both diagram kinds.
#include "analyser/mcc/MccModelChecker.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <set>

#include "analyser/ctl/CTLLabel.h"
#include "analyser/ctl/CTLTransformations.h"
#include "analyser/ctl/checker/IddCtlChecker.h"
#include "analyser/mcc/ContestBudget.h"
#include "analyser/mcc/IddMccModelChecker.h"
#include "analyser/mcc/PlaceBounds.h"
#include "analyser/mcc/ZbddMccModelChecker.h"
#include "common/auxi/AutoTimer.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionRegistry.h"
#include "common/idd/Abstract.h"
#include "common/idd/StateNr.h"

namespace kelvor::mcc {

namespace {

// Drives a list of properties through at most two passes and writes the outcome of each to one
// stream. The list check hands every open property to answer, which sets the limit, normalises the
// formula and calls the single check. That one prints a number for a function or a verdict for a
// state formula, and exceptions on the way end in failedLine. The flags in done_ and the counter
// left tie the passes together: a timeout in the first pass changes neither, so the second pass
// finds the property still open.
const char* const kTechniques = " TECHNIQUES SEQUENTIAL_PROCESSING DECISION_DIAGRAMS UNFOLDING_TO_PT";

// No limit is in force between properties, whichever way one ends.
class LimitOff {
 public:
  LimitOff() = default;
  // Runs on every exit from answer, also when normalising throws or the interrupt is passed on, so
  // a limit never leaks into the caller.
  ~LimitOff() { setTimeout(0); }
  LimitOff(const LimitOff&) = delete;
  LimitOff& operator=(const LimitOff&) = delete;
};

// The integer part of a value in full, whatever its size.
std::string integerText(double value) {
  if (!std::isfinite(value)) throw vesk::exc::Exc(VESK_HERE, "the value of the property is not finite");
  // Truncated first because "%.0f" alone would round: 2.7 gives "2", not "3", and -0.4 becomes -0,
  // which the next line turns into 0.
  double whole = std::trunc(value);
  if (whole == 0) whole = 0;  // no "-0"
  // The largest finite double has 309 digits before the point; with sign and terminator it fits.
  char text[400];
  std::snprintf(text, sizeof text, "%.0f", whole);
  return text;
}

}  // namespace

template <class NetDD, class Atom>
MccModelChecker<NetDD, Atom>::MccModelChecker(const DD& initial, const DD& reachable, Algorithm& algorithm,
                                              std::ostream& out, std::chrono::steady_clock::time_point startUp)
    : Base(initial, reachable, algorithm, out), startUp_(startUp) {}

template <class NetDD, class Atom>
void MccModelChecker<NetDD, Atom>::check(const FormulaList& formulas, const IdList& ids) {
  if (formulas.size() != ids.size())
    throw vesk::exc::Exc(VESK_HERE, "the contest checker needs one id per formula, but got " +
                                        std::to_string(formulas.size()) + " formulas and " +
                                        std::to_string(ids.size()) + " ids");
  const std::vector<Formula> fs(formulas.begin(), formulas.end());
  const std::vector<std::string> is(ids.begin(), ids.end());
  size_t left = fs.size();
  // Starts afresh on each call, while budgetNoted_ stays set for the checker's lifetime.
  done_.assign(fs.size(), false);
  for (int pass = 0; pass < 2 && left > 0; ++pass) {
    for (size_t k = 0; k < fs.size(); ++k) {
      if (done_[k]) continue;
      answer(fs[k], is[k], pass == 0, left, done_[k]);
    }
  }
}

// The parameter done is a proxy that writes through to the bit in done_, so done_ must not be
// resized while a property is being answered.
template <class NetDD, class Atom>
void MccModelChecker<NetDD, Atom>::answer(const Formula& formula, const std::string& id, bool firstPass, size_t& left,
                                          std::vector<bool>::reference done) {
  const LimitOff limitOff;
  // The last open property gets no limit, as nobody waits for its time. Timed-out properties still
  // count: if the first of three times out, the second is limited with left at 3, and the third
  // with left at 2 once the second is answered.
  if (firstPass && left > 1) {
    const int64_t elapsed = secondsSince(startUp_);
    if (budgetExhausted(elapsed) && !budgetNoted_) {
      std::cerr << "\nthe time budget of " << kContestBudgetSeconds << " sec is spent after " << elapsed
                << " sec: every open property gets 1 sec\n\n";
      budgetNoted_ = true;
    }
    setTimeout(propertyTimeLimit(elapsed, left));
  }
  out_ << "checking: " << *formula.getRep() << "\n";
  const Formula n = kelvor::ctl::normalize(formula);
  out_ << "normalized: " << *n.getRep() << "\n";
  {
    vesk::aux::AutoTimer timer(out_, "\n", "MC time: ", "\n\n");
    auto failed = [&] {
      failedLine(id);
      done = true;
      --left;
    };
    try {
      check(n, id);
      done = true;
      --left;
    } catch (const vesk::exc::TimeoutExc& e) {
      std::cerr << "\n" << e.what() << "\n\n";
      // The second pass runs without a limit; should anything time out
      // there all the same, the property still gets its line.
      if (!firstPass) failed();
    } catch (const std::exception& e) {
      failed();
      std::cerr << e.what() << "\n\n";
    } catch (const std::string& e) {
      failed();
      std::cerr << e << "\n\n";
    } catch (...) {
      failed();
      std::cerr << "An unexpected error occured\n\n";
    }
    setTimeout(0);
  }
  // Tested after the property has been dealt with; the exception leaves the list check and
  // abandons the remaining properties.
  if (PROG_WAS_INTERRUPTED.load()) throw vesk::exc::InterruptExc(VESK_HERE, "caught CTRL-C");
}

template <class NetDD, class Atom>
void MccModelChecker<NetDD, Atom>::check(const Formula& formula, const std::string& id) {
  if (formula.getRep() == nullptr) throw vesk::exc::Exc(VESK_HERE, "empty contest formula");
  if (formula.getToken() == Formula::FUNCTION) {
    printInteger(formula, id);
    return;
  }
  const DD sat = Base::check(formula);
  // One initial state in the satisfying set is enough for TRUE.
  if (empty(intsec(sat, init_))) {
    out_ << "-> the formula is FALSE\n";
    resultLine(id, "FALSE ");
  } else {
    out_ << "-> the formula is TRUE\n";
    resultLine(id, "TRUE ");
  }
}

template <class NetDD, class Atom>
void MccModelChecker<NetDD, Atom>::printInteger(const Formula& formula, const std::string& id) {
  // The cast is unchecked and relies on the caller having seen the FUNCTION token.
  const auto& label = static_cast<const kelvor::ctl::CTLLabel<Atom>&>(*formula.getRep()->getLabel());
  vesk::functions::Function* f = label.getLeftFunction();
  if (f == nullptr) throw vesk::exc::Exc(VESK_HERE, "integer property without a function");
  // A bound still at the reader's 0 would be a wrong answer.
  std::set<std::string> names;
  // Names are gathered before the substitution below, while place bounds can still be recognised
  // by name.
  f->getVariables(names);
  for (const std::string& name : names)
    if (isPlaceBoundName(name) && !placeBoundComputed(name))
      throw vesk::exc::Exc(VESK_HERE, "the bound " + name + " has not been computed");
  f->substituteFunctions(netDD_->getBuilder().registry());
  binding_.processRegularExpressions(f);
  binding_.setPlaceIds(*f);
  const std::string value = integerText(f->getValue());
  out_ << "-> the formula is " << value << "\n";
  resultLine(id, value);
}

template <class NetDD, class Atom>
void MccModelChecker<NetDD, Atom>::resultLine(const std::string& id, const std::string& verdict) {
  // The flush gets each answer out before the next, possibly long, property starts. The verdict
  // words bring their own trailing blank, so TRUE is followed by two blanks and a number by one.
  out_ << "\nFORMULA " << id << " " << verdict << kTechniques << "\n" << std::endl;
}

template <class NetDD, class Atom>
void MccModelChecker<NetDD, Atom>::failedLine(const std::string& id) {
  out_ << "\nFORMULA " << id << " CANNOT_COMPUTE\n" << std::endl;
}

// Member bodies live in this source file, so another pairing of interface and atom needs its own
// instantiation here.
template class MccModelChecker<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>,
                               vesk::il::ILFormula>;
template class MccModelChecker<kelvor::net_dd::ZbddNetDDInterface, vesk::bl::BLFormula>;

}  // namespace kelvor::mcc
