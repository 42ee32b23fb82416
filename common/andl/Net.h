// The format-neutral net the readers deliver: kinds, names and every quantity
// as text, in source order. Nothing here parses or checks the texts.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vesk::andl {

// Codes 8 to 15 are the coloured counterparts of 0 to 7, in the same order.
enum class NetType : int {
  pn = 0,
  xpn,
  spn,
  gspn,
  xspn,
  cpn,
  hpn,
  tpn,
  colpn,
  colxpn,
  colspn,
  colgspn,
  colxspn,
  colcpn,
  colhpn,
  coltpn
};

enum class PlType : int { none = 0, discrete = 1, continuous = 2 };

enum class TrType : int { none = 0, stochastic = 1, immediate = 2, scheduled = 3, deterministic = 4, continuous = 5 };

// There is no code 3.
enum class CondType : int { bare = 0, equal = 1, less = 2, atLeast = 4 };

enum class UpdateType : int { set = 0, increase = 1, decrease = 2 };

enum class ConstType : int { integer = 0, real = 1 };

// A named function of the "functions" section.
struct Function {
  std::string name_;
  std::string params_;  // parameter names joined by ","
  std::string body_;
};

struct Constant {
  ConstType type_ = ConstType::integer;
  std::string name_;
  std::string group_ = "all";
  // Entry i belongs to the i-th registered value set; entries may be empty.
  std::vector<std::string> values_;

  std::unique_ptr<Constant> copy() const;
};

struct Colorset {
  std::string name_;
  std::string definition_;
  int type_ = 0;  // 0 dot, 1 integer, 2 enumeration, 3 string
  bool cyclic_ = true;
};

struct Variable {
  std::string name_;
  std::string colorset_;
};

struct ColorFunction {
  ColorFunction(const std::string& name, const std::string& colorset,
                std::list<std::pair<std::string, std::string>> params, const std::string& body);
  ~ColorFunction();

  std::string name_;
  std::string colorset_;
  std::list<std::pair<std::string, std::string>> params_;  // (colour set, parameter name)
  std::string body_;
};

struct Place {
  Place(PlType type, const std::string& name, const std::string& marking, std::string colorset);

  PlType type_;
  bool fixed_ = false;
  uint32_t prefix_ = 0;  // length of the coloured base name of an unfolded place
  std::string name_;
  std::string marking_;
  std::string colorset_;
  // The line of the net file that names it, for messages; 0 where the
  // format has no lines to give.
  uint32_t line_ = 0;
};

struct Observer {
  int type_ = 0;  // 0 place observer, 1 transition observer
  std::string name_;
  std::string function_;
};

struct Condition {
  CondType type_ = CondType::bare;
  std::string place_;
  std::string value_;
};

struct Update {
  // The operator character follows from the kind.
  Update(UpdateType type, const std::string& place, const std::string& value);

  UpdateType type_;
  std::string place_;
  std::string value_;
  char op_;
};

using ConditionList = std::list<std::shared_ptr<Condition>>;
using UpdateList = std::list<std::shared_ptr<Update>>;

struct Transition {
  // Both lists present and empty.
  Transition(TrType type, const std::string& name);
  // Takes the lists over as they are; a null list stays absent.
  Transition(TrType type, const std::string& name, const std::string& guard, ConditionList* conditions,
             UpdateList* updates, const std::string& function);
  ~Transition();

  // An absent list is created first.
  void addCondition(std::string place, std::string value, CondType type);
  void addUpdate(std::string place, std::string value, UpdateType type);

  TrType type_;
  bool reversible_ = false;
  uint32_t prefix_ = 0;
  std::string name_;
  std::string guard_;
  std::unique_ptr<ConditionList> conditions_;  // null: the reader had none to give
  std::unique_ptr<UpdateList> updates_;
  std::string function_;
  // The line of the net file that names it, for messages; 0 where the
  // format has no lines to give.
  uint32_t line_ = 0;
};

struct Coarse {
  int type_ = 0;  // 0 coarse place, 1 coarse transition
  std::string name_;
  std::vector<std::string> members_;
};

// Lists are always present (a new net has them empty); entries are shared so
// builders and readers may keep references to what they handed over.
struct Net {
  Net();
  ~Net();

  // Conditions plus updates over all transitions.
  unsigned nrArcs() const;

  NetType type_ = NetType::pn;
  std::string name_;
  // The file it was read from, for messages; empty when it was built.
  std::string file_;
  std::list<std::shared_ptr<Function>> functions_;
  std::list<std::shared_ptr<Constant>> constants_;
  std::list<std::shared_ptr<Colorset>> colorsets_;
  std::list<std::shared_ptr<Variable>> variables_;
  std::list<std::shared_ptr<ColorFunction>> colorfunctions_;
  std::list<std::shared_ptr<Place>> places_;
  // Unfolded places without arcs, left out of places_: their token counts
  // are their initial markings for ever.
  std::list<std::shared_ptr<Place>> isolated_;
  std::list<std::shared_ptr<Observer>> observers_;
  std::list<std::shared_ptr<Transition>> transitions_;
  std::list<std::shared_ptr<Coarse>> coarse_;
  std::vector<std::string> valuesets_;
};

}  // namespace vesk::andl
