// What the unfolding of one coloured place does apart from enumerating
// bindings: its marking parsed, rewritten, cut into terms and typed against
// the colour set, and the plain places with their summed-up tokens.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/andl/Net.h"
#include "common/colexpr/Environment.h"
#include "common/colexpr/ExpressionCollector.h"
#include "common/colexpr/Parser.h"
#include "common/colexpr/TreeBuilder.h"
#include "common/unfolding/ColourText.h"
#include "common/unfolding/NetDeclarations.h"

namespace vesk::unfolding {

using marking_term = colexpr::col_expr_expression_collector::expression_repr;

struct PlaceContext {
  colexpr::parser& exprParser;
  colexpr::builder& exprBuilder;
  colexpr::environment& env;
};

// A coloured place with its marking cut into terms.
struct place_terms {
  std::string name;
  std::string colorset;
  std::string marking;
  andl::PlType type;
  bool fixed;
  std::vector<marking_term> terms;
  // The constraint of a constrained colour set, its negation and its
  // variables.
  std::optional<misc::colexpr_expression> implicitGuard;
  std::optional<misc::colexpr_expression> negatedGuard;
  std::set<std::string> implicitVariables;
};

// A term whose colour is no element of the place's colour set raises
// vesk::exc::Exc.
place_terms preparePlace(const PlaceContext& ctx, const andl::Place& place);

// The one binding of no variables, where there is no guard either: what a
// guard engine would hand out, without setting one up.
class empty_binding {
 public:
  // This binding the first time, then null.
  empty_binding* next();
  // Raises vesk::exc::Exc: the binding has no variables.
  int getValue(const std::string& name) const;

 private:
  bool given_ = false;
};

// The coloured place and colour a plain place was made for.
struct PlaceOrigin {
  std::string place;
  std::string colour;
};

// The plain places of one coloured place while its marking is summed up:
// tokens add up per colour over terms and bindings, subtracted terms take
// theirs away.
class place_marking {
 public:
  place_marking(const place_terms& place, colexpr::environment& env) : place_(place), env_(env) {}

  // The term's multiplicity printed under the current binding; "1" without
  // one.
  std::string tokens(const marking_term& term, bool resolveConstants);
  // The tokens for the colour the term names under the current binding.
  void addTerm(const marking_term& term, const std::string& tokens);
  // A colour of the colour set under the current binding; it keeps the
  // tokens a term gave it, or gets none. `text`, when given, is the
  // colour's, for writing it without reducing it.
  void addColour(const colexpr::colexpr_node& colour, const colour_text* text);

  std::size_t size() const { return shares_.size(); }

  // Raises vesk::exc::Exc for a term colour outside the colour set, a
  // negative number of tokens, or a plain name that another place or colour
  // has made; otherwise enters every plain place, in the order their
  // colours came, and returns their number. The names and tokens move into
  // the plain places: the marking is empty afterwards. `origins`, when
  // given, learns the colour of every place entered and names the first
  // colour of a name made twice.
  int enter(UnfoldedPlaces& places, std::map<std::string, PlaceOrigin>* origins);

 private:
  struct Share {
    std::string colour;
    std::string tokens;
    bool fromTerm = false;
    bool inSet = false;
  };
  using Entry = std::pair<const std::string, Share>;

  // The share of the colour under the current binding, new or found.
  Share& share(const colexpr::colexpr_node& colour, const colour_text* text, bool& made);

  const place_terms& place_;
  colexpr::environment& env_;
  std::unordered_map<std::string, Share> shares_;
  // The shares in the order their colours came.
  std::vector<Entry*> made_;
  std::unordered_map<const marking_term*, std::optional<colour_text>> termTexts_;
  std::string name_;
  std::string colour_;
};

// Tokens added up: numbers as numbers, other texts as "(m)+(n)" and
// "(m)-(n)".
std::string addTokens(const std::string& sum, const std::string& tokens, bool subtract);
// Whether a token or weight text is a number below 0.
bool negativeNumber(const std::string& tokens);

}  // namespace vesk::unfolding
