/*
 * Splits a rate text into alternatives and pieces once, then writes it for each transition
 * instance. The constructor strips blanks, cuts at "++" and lets read sort each part into literal
 * text, place names, colours and variables. instantiate evaluates the guards under the
 * environment's current binding, and write puts the chosen pieces together. Place names are looked
 * up through the instance's conditions and updates, so these and the plain places must exist
 * before instantiate is called.
 */
#include "common/unfolding/RateFunction.h"

#include <algorithm>
#include <cctype>

#include "common/auxi/TextHelpers.h"
#include "common/colexpr/GuardEvaluation.h"
#include "common/colexpr/Parser.h"
#include "common/colexpr/Reduction.h"
#include "common/colexpr/TypeInference.h"
#include "common/exc/Exc.h"
#include "common/exc/LogIt.h"
#include "common/exc/Messages.h"
#include "common/unfolding/InputChecks.h"

namespace vesk::unfolding {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

misc::colexpr_expression parse(const std::string& text) {
  colexpr::col_expr_parser parser;
  return misc::colexpr_expression(parser(text));
}

// Decided by the type of the expression, so a bracket that parses but yields a colour is no guard.
bool isGuard(const misc::colexpr_expression& e, const colexpr::environment& env) {
  return colexpr::walkWith<colexpr::col_expr_descriptor_generator>(e.root(), env).isGuard();
}

}  // namespace

// The number a colour variable of the rate stands for under the binding.
std::string rate_template::variableValue(const Piece& piece, const andl::Transition& instance,
                                         const colexpr::environment& env) {
  const auto fail = [&](const std::string& why) {
    throw exc::Exc(exc::Exc::FileLine{"net_unfolding", __LINE__},
                   instance.name_ + ": the rate function names the variable " + piece.text + ", but " + why + "\n");
  };
  // Tested before the environment is asked, so that no value is read for a variable the
  // transition's bindings do not set.
  if (piece.unbound) fail("no binding of the transition gives it a value");
  if (!env.isIntVariable(piece.text)) fail("its colours are no numbers");
  return std::to_string(env.getIntVarValue(piece.text));
}

rate_template::rate_template(const std::string& rate, const colexpr::environment& env,
                             const std::set<std::string>& colouredPlaces, const std::vector<std::string>& bound) {
  // Blanks go first so that a guard's bracket stands at index 0 of its alternative, which is how
  // read recognises it.
  std::string text;
  text.reserve(rate.size());
  for (char c : rate)
    if (!blank(c)) text += c;
  std::size_t from = 0;
  // Runs at least once: a rate without "++" is one alternative, and an empty rate is one unguarded
  // alternative that is written as empty text.
  for (;;) {
    const std::size_t at = text.find("++", from);
    read(text.substr(from, at == std::string::npos ? std::string::npos : at - from), env, colouredPlaces, bound);
    if (at == std::string::npos) break;
    from = at + 2;
  }
}

// Scans one alternative by character. In "k*P[x]", `k` and `*` join into literal text if k is
// neither place nor variable, while `P` is held in `name` until its bracket closes and becomes a
// colour piece named P.
void rate_template::read(const std::string& a, const colexpr::environment& env,
                         const std::set<std::string>& colouredPlaces, const std::vector<std::string>& bound) {
  Alternative alt;
  // Neighbouring literals share one piece, so write has fewer to append.
  auto literal = [&alt](const std::string& s) {
    if (alt.pieces.empty() || alt.pieces.back().kind != Piece::Text) alt.pieces.push_back(Piece{});
    alt.pieces.back().text += s;
  };
  bool inBrackets = false;
  std::size_t start = 0;
  std::string bracket;
  std::string name;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char c = a[i];
    if (c == '[') {
      start = i;
      if (inBrackets) throw exc::Exc(exc::Exc::FileLine{"net_unfolding", 355}, "syntax error in rate function");
      inBrackets = true;
      continue;
    }
    if (c == ']') {
      if (inBrackets) {
        // Only a bracket at the very start is a guard; one further on is a colour.
        if (start == 0) {
          misc::colexpr_expression guard = parse("[" + bracket + "]");
          if (!isGuard(guard, env))
            throw exc::Exc(exc::Exc::FileLine{"net_unfolding", 375}, "expecting guard in rate function definition\n");
          checkGuard(guard, env, "the rate function's guard [" + bracket + "]");
          alt.guard = std::move(guard);
        } else {
          // A colour that does not parse matters only where it is written.
          Piece colour{Piece::Colour, name, std::nullopt, nullptr};
          try {
            colour.colour = parse(bracket);
          } catch (...) {
            colour.parseError = std::current_exception();
          }
          // `name` is empty when the bracket follows an operator, as in "2*[x+1]"; write then
          // gives the bare value.
          alt.pieces.push_back(std::move(colour));
          name.clear();
        }
        inBrackets = false;
      }
      bracket.clear();
      continue;
    }
    if (inBrackets) {
      // Kept as raw text until the closing bracket, so names and operators inside are left to the
      // expression parser.
      bracket += c;
    } else if (!aux::isextalnum(c) || (name.empty() && std::isdigit(static_cast<unsigned char>(c)))) {
      literal(std::string(1, c));
    } else {
      name += c;
      // The name goes on while name characters follow. Before a "[" it is kept pending, to be
      // joined to the colour in the bracket.
      if (i + 1 < a.size() && (aux::isextalnum(a[i + 1]) || a[i + 1] == '[')) continue;
      // Places are looked up first, so a name that is both a place and a variable means the place.
      if (colouredPlaces.count(name) != 0) {
        alt.pieces.push_back(Piece{Piece::Name, name, std::nullopt, nullptr});
      } else if (env.isVariable(name)) {
        // Only noted here: the error is raised when an instance writes this piece, so an unbound
        // variable in an alternative that is not chosen does no harm.
        const bool unbound = std::find(bound.begin(), bound.end(), name) == bound.end();
        alt.pieces.push_back(Piece{Piece::Variable, name, std::nullopt, nullptr, unbound});
      } else {
        literal(name);
      }
      name.clear();
    }
  }
  if (!alt.guard) ++unguarded_;
  alternatives_.push_back(std::move(alt));
}

std::string rate_template::instantiate(const andl::Transition& instance, const colexpr::environment& env,
                                       const UnfoldedPlaces& places) const {
  const Alternative* chosen = nullptr;
  const Alternative* fallback = nullptr;
  int holding = 0;
  // The loop does not stop at the first guard that holds, as a second one must be noticed. With
  // "[x=1]a++b", x=1 gives a and any other x gives b.
  for (const auto& alt : alternatives_) {
    if (!alt.guard) {
      fallback = &alt;
      continue;
    }
    if (aux::loglevel() > 2) aux::logIt(aux::logDEBUG, true) << "guard found:" << alt.guard->root().toString();
    if (colexpr::holds(alt.guard->root(), env)) {
      ++holding;
      chosen = &alt;
    }
  }
  // Two unguarded alternatives are refused even where exactly one guard holds.
  if (holding > 1 || unguarded_ > 1)
    throw exc::Exc(exc::Exc::FileLine{"net_unfolding", 495},
                   instance.name_ + " rate function expression does not define a unique rate function\n");
  // An alternative without guard is the rate where no guard holds.
  if (chosen == nullptr) chosen = fallback;
  if (chosen != nullptr) return write(*chosen, instance, env, places);
  // Without a rate the text would not parse where the rate is computed.
  if (rateless_.insert(instance.name_).second)
    WARNING("%s: no guard of its rate function holds, its rate is 0\n", instance.name_.c_str());
  return "0";
}

std::string rate_template::write(const Alternative& alt, const andl::Transition& instance,
                                 const colexpr::environment& env, const UnfoldedPlaces& places) const {
  std::string out;
  for (const auto& piece : alt.pieces) {
    switch (piece.kind) {
      case Piece::Text: out += piece.text; break;
      case Piece::Name: out += resolvePlace(piece.text, instance, places); break;
      case Piece::Colour: {
        // A parse error put aside by read surfaces here, once the alternative holding it is
        // chosen.
        if (piece.parseError) std::rethrow_exception(piece.parseError);
        const colexpr::colexpr_node v = colexpr::reduce(piece.colour->root(), env);
        // After a place name the colour is linearised, the form place_marking::share appends to
        // build plain names; on its own it is written as an ordinary value.
        out += piece.text.empty() ? v.toString() : piece.text + v.linearise();
        break;
      }
      case Piece::Variable: out += variableValue(piece, instance, env); break;
    }
  }
  return out;
}

// Collects matching plain places in the order they are met, conditions before updates.
std::string resolvePlace(const std::string& name, const andl::Transition& instance, const UnfoldedPlaces& places) {
  std::vector<const std::string*> found;
  auto look = [&](const std::string& place) {
    const UnfoldedPlace* p = places.find(place);
    if (p == nullptr || !p->place) return;
    const std::size_t prefix = p->place->prefix_;
    // The stored prefix length must match as well as the text. With coloured places P and P1, a
    // plain place of P1 also starts with "P", but its prefix is 2 and not 1.
    if (prefix != name.size() || place.compare(0, prefix, name) != 0) return;
    // A place named by several conditions or updates counts once, or the sum would add its tokens
    // twice.
    for (const std::string* f : found)
      if (*f == place) return;
    found.push_back(&place);
  };
  if (instance.conditions_)
    for (const auto& c : *instance.conditions_)
      if (c) look(c->place_);
  // An increase only adds tokens and does not read the place, so it gives the rate nothing to
  // refer to.
  if (instance.updates_)
    for (const auto& u : *instance.updates_)
      if (u && u->type_ != andl::UpdateType::increase) look(u->place_);
  // With no match the coloured name goes into the rate unchanged.
  if (found.empty()) return name;
  if (found.size() == 1) return *found.front();
  // The parentheses keep the sum together inside a larger term: "2*P" becomes "2*(a+b)".
  std::string out = "(";
  for (std::size_t i = 0; i < found.size(); ++i) out += (i == 0 ? "" : "+") + *found[i];
  return out + ")";
}

}  // namespace vesk::unfolding
