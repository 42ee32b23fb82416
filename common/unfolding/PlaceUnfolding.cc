/*
 * Turns one coloured place into plain places with summed-up tokens. preparePlace parses the
 * marking, cuts it into terms and checks each term's colour against the colour set. A
 * place_marking is then fed through addTerm and addColour, once for each binding the caller steps
 * through, and both meet in share, which keeps one entry per plain name. The environment holds the
 * current binding, so it must be set before those calls. enter comes last: it checks the finished
 * sums and moves the entries into the net's places.
 */
#include "common/unfolding/PlaceUnfolding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "common/colexpr/Reduction.h"
#include "common/colexpr/TypeInference.h"
#include "common/colexpr/VariableCollector.h"
#include "common/exc/Exc.h"
#include "common/exc/LogIt.h"
#include "common/unfolding/ExpressionRewrites.h"
#include "common/unfolding/InputChecks.h"
#include "common/unfolding/MultiplicityText.h"

namespace vesk::unfolding {

namespace {

// Asked before each debug line, so that toString and the sort in enter cost nothing at level 2 or
// below.
bool logs() { return aux::loglevel() > 2; }

// The lines the messages have always named.
exc::Exc::FileLine here(int line) { return exc::Exc::FileLine{"net_unfolding", line}; }

[[noreturn]] void mismatch(const place_terms& place) {
  throw exc::Exc(here(24), "miss matching type in marking expression: " + place.name + " --> " + place.marking);
}

[[noreturn]] void madeTwice(const std::string& name, const PlaceOrigin& first, const PlaceOrigin& second) {
  throw exc::Exc(here(28), "unfolded place name " + name + " is given by colour " + first.colour + " of place " +
                               first.place + " and by colour " + second.colour + " of place " + second.place);
}

// Succeeds only if the whole text is a finite number. "3.5" fails as an integer, because parsing
// stops at the dot, and is then tried as a double by the callers; "N" fails as both and is handled
// as symbolic text.
template <class T>
bool number(const std::string& text, T& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // "inf" and "nan" may be names.
  return ec == std::errc() && ptr == end && !text.empty() && std::isfinite(static_cast<double>(value));
}

// The value without the `all` and `auto` nodes around the values that
// flattening put in, so that one colour has one text.
colexpr::colexpr_node unwrapped(colexpr::colexpr_node value) {
  while ((value.kind == colexpr::Symbol::ALL || value.kind == colexpr::Symbol::AUTO) && value.children.size() == 1) {
    // The child is moved out first: assigning it straight to `value` would overwrite the vector
    // that owns it.
    colexpr::colexpr_node child = std::move(value.children.front());
    value = std::move(child);
  }
  for (auto& child : value.children) child = unwrapped(std::move(child));
  return value;
}

}  // namespace

// Colour functions are substituted and the expression flattened before the collector cuts it up,
// since the terms are taken from the rewritten tree. The collector fills p.terms through the
// reference it is given.
place_terms preparePlace(const PlaceContext& ctx, const andl::Place& place) {
  place_terms p{place.name_, place.colorset_, place.marking_, place.type_, place.fixed_, {}, {}, {}, {}};
  if (logs())
    aux::logIt(aux::logDEBUG, true) << "place " << p.name << " with colorset " << p.colorset << " marking "
                                    << p.marking;
  misc::colexpr_expression marking(parseColourExpression(ctx.exprParser, ctx.exprBuilder, p.marking));
  substituteColorFunctions(marking, ctx.env);
  flatExpression(marking, p.colorset, ctx.env);
  if (logs()) aux::logIt(aux::logDEBUG, true) << "marking Expr: " << marking.root().toString();

  colexpr::col_expr_expression_collector collect(ctx.env, p.terms);
  misc::visitor_incomplete_tree<colexpr::col_expr_expression_collector> walk(collect);
  walk.visit_(marking.root());

  const colexpr::element_descriptor set = ctx.env.lookUpName(p.colorset);
  if (set.type == colexpr::element_descriptor::CONSTRAINED_SET && !set.constraint.empty()) {
    p.implicitGuard.emplace(parseColourExpression(ctx.exprParser, ctx.exprBuilder, set.constraint));
    if (logs()) aux::logIt(aux::logDEBUG, true) << "adding implicit guard " << p.implicitGuard->root().toString();
    // The parentheses make the negation cover the whole constraint and not just its first operand.
    p.negatedGuard.emplace(parseColourExpression(ctx.exprParser, ctx.exprBuilder, "!(" + set.constraint + ")"));
    p.implicitVariables = colexpr::collectVarNames(*p.implicitGuard, ctx.env);
  }

  // Every term's colour must be one of the set, as an arc's must.
  const std::string what = "the marking <" + p.marking + ">";
  // Names and guard are checked before the colour is typed, and one unsuitable term rejects the
  // whole place, even if its guard would hold under no binding.
  for (const auto& term : p.terms) {
    checkNames(term.color, ctx.env, what);
    checkGuard(term.guard, ctx.env, what);
    const auto colour = colexpr::walkWith<colexpr::col_expr_descriptor_generator>(term.color.root(), ctx.env);
    if (!colexpr::elementOf(colour.descriptor, set, ctx.env)) mismatch(p);
  }
  return p;
}

// The flag is not reset, so one object serves a single loop over bindings.
empty_binding* empty_binding::next() {
  if (given_) return nullptr;
  given_ = true;
  return this;
}

int empty_binding::getValue(const std::string& name) const {
  throw exc::Exc(VESK_HERE, "getValue: '" + name + "' is no binding variable of the empty binding\n");
}

// Finds or makes the entry for a colour under the current binding. A prepared text that fits the
// environment is written directly; otherwise the colour is reduced and stripped of wrappers first.
// Entries are keyed by plain name, so two colours that give the same name are told apart by their
// colour text and raise an error instead of merging their tokens.
place_marking::Share& place_marking::share(const colexpr::colexpr_node& colour, const colour_text* text, bool& made) {
  name_ = place_.name;
  if (text != nullptr && text->fits(env_)) {
    colour_.clear();
    text->write(env_, name_, &colour_);
  } else {
    const colexpr::colexpr_node plain = unwrapped(colexpr::reduce(colour, env_));
    name_ += plain.linearise();
    colour_ = plain.toString();
  }
  auto [it, inserted] = shares_.try_emplace(name_);
  made = inserted;
  if (inserted) {
    it->second.colour = colour_;
    // The pointer stays valid when the map grows, because an unordered_map does not move its
    // elements on rehashing.
    made_.push_back(&*it);
  } else if (it->second.colour != colour_) {
    madeTwice(name_, PlaceOrigin{place_.name, it->second.colour}, PlaceOrigin{place_.name, colour_});
  }
  return it->second;
}

std::string place_marking::tokens(const marking_term& term, bool resolveConstants) {
  if (term.multiplicity.root().kind == colexpr::Symbol::NONE) return "1";
  return multiplicityText(term.multiplicity.root(), env_, resolveConstants, std::string());
}

void place_marking::addTerm(const marking_term& term, const std::string& tokens) {
  bool made = false;
  auto text = termTexts_.find(&term);
  // The prepared text is cached under the term's address, so the terms must stay where they are
  // while this marking is in use. A term for which no text can be made is cached as empty and goes
  // the reducing way each time.
  if (text == termTexts_.end()) text = termTexts_.emplace(&term, colour_text::of(term.color.root(), env_)).first;
  Share& s = share(term.color.root(), text->second ? &*text->second : nullptr, made);
  s.tokens = addTokens(made ? std::string() : s.tokens, tokens, term.minus);
  s.fromTerm = true;
}

// Works before or after addTerm for the same colour: an existing sum is left alone, and a new
// entry starts at "0", to which later terms add. The inSet mark is what lets enter accept a term's
// colour, so each colour of the set must pass through here before enter.
void place_marking::addColour(const colexpr::colexpr_node& colour, const colour_text* text) {
  bool made = false;
  Share& s = share(colour, text, made);
  if (made) s.tokens = "0";
  s.inSet = true;
}

// Checks first and moves afterwards, so a foreign colour or a negative sum raises before any place
// is entered. Sums are judged only here because a subtracted term may come before the one that
// outweighs it: -2 and then +5 ends at 3.
int place_marking::enter(UnfoldedPlaces& places, std::map<std::string, PlaceOrigin>* origins) {
  // The errors name the first offending colour in the order of the names.
  const Entry* first = nullptr;
  auto earlier = [&first](const Entry& e) { return first == nullptr || e.first < first->first; };
  for (const Entry* e : made_) {
    const Share& s = e->second;
    if (((s.fromTerm && !s.inSet) || negativeNumber(s.tokens)) && earlier(*e)) first = e;
  }
  if (first != nullptr) {
    const Share& s = first->second;
    if (s.fromTerm && !s.inSet) mismatch(place_);
    throw exc::Exc(here(120), "negative marking in marking expression: " + place_.name + " --> " + place_.marking +
                                  " gives colour " + s.colour + " the marking " + s.tokens);
  }
  if (logs()) {
    std::vector<const Entry*> order(made_.begin(), made_.end());
    std::sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) { return a->first < b->first; });
    for (const Entry* e : order) aux::logIt(aux::logDEBUG, true) << e->first << " = " << e->second.tokens;
  }
  // A name that another place has made ends the run below, so the places
  // entered before it are not taken back.
  const int count = static_cast<int>(shares_.size());
  // A clash does not stop the loop, so that the error can name the first clashing name in
  // alphabetical order. Clashing entries stay in the map, which keeps `first` valid.
  for (const Entry* e : made_) {
    if (places.contains(e->first)) {
      if (earlier(*e)) first = e;
      continue;
    }
    auto node = shares_.extract(e->first);
    Share& s = node.mapped();
    auto p = std::make_shared<andl::Place>(place_.type, std::string(), std::string(), std::string());
    p->name_ = std::move(node.key());
    p->marking_ = std::move(s.tokens);
    p->fixed_ = place_.fixed;
    // The length of the coloured name, 3 for a place called "buf"; resolvePlace relies on it to
    // find the plain places of a coloured one.
    p->prefix_ = static_cast<uint32_t>(place_.name.size());
    if (origins != nullptr) origins->emplace(p->name_, PlaceOrigin{place_.name, std::move(s.colour)});
    const andl::Place& made = *p;
    places.emplace(made.name_, UnfoldedPlace{0, std::move(p)});
  }
  if (first != nullptr) {
    // Without `origins` this iterator belongs to no map, so the test below must check the pointer
    // before comparing with end().
    const auto other =
        origins != nullptr ? origins->find(first->first) : std::map<std::string, PlaceOrigin>::iterator();
    madeTwice(first->first,
              origins != nullptr && other != origins->end() ? other->second : PlaceOrigin{first->first, "?"},
              PlaceOrigin{place_.name, first->second.colour});
  }
  // The pointers refer to nodes that were extracted and freed above.
  made_.clear();
  return count;
}

// A symbolic text is never negative here, whatever its sign: "-2" and "-0.5" count, "-N" does not.
bool negativeNumber(const std::string& tokens) {
  long long i = 0;
  double d = 0;
  return (number(tokens, i) && i < 0) || (number(tokens, d) && d < 0);
}

// Tries whole numbers, then doubles, then text. "2" and "3" give "5", "2" and "0.5" give "2.5",
// and "2" and "N" give "(2)+(N)". A whole-number result that overflows long long falls through to
// doubles and may lose digits.
std::string addTokens(const std::string& sum, const std::string& tokens, bool subtract) {
  const std::string m = sum.empty() ? std::string("0") : sum;
  long long a = 0;
  long long b = 0;
  long long r = 0;
  if (number(m, a) && number(tokens, b) &&
      !(subtract ? __builtin_sub_overflow(a, b, &r) : __builtin_add_overflow(a, b, &r)))
    return std::to_string(r);
  double x = 0;
  double y = 0;
  if (number(m, x) && number(tokens, y)) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, subtract ? x - y : x + y);
    if (ec == std::errc()) return std::string(buffer, end);
  }
  // Keeps a first symbolic term as it is, "N" and not "(0)+(N)". Subtracting has no such shortcut,
  // since the sign would be lost.
  if (!subtract && m == "0") return tokens;
  return "(" + m + ")" + (subtract ? "-" : "+") + "(" + tokens + ")";
}

}  // namespace vesk::unfolding
