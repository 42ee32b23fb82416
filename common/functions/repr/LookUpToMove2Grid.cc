/*
 * Turns a lookup with two variable indices into a grid move, so that the place need not be found
 * by its composed name at each evaluation. It builds a regular expression from the lookup's parts,
 * checks that the matching places have consecutive ids, and wraps the move in a GRIDLOOKUP holder,
 * which op_LOOKUP of the evaluator prefers to the name when it is the last child.
 */
#include "common/functions/repr/LookUpToMove2Grid.h"

#include <boost/regex.hpp>
#include <iostream>
#include <string>

#include "common/functions/repr/VarIdSetter.h"

namespace vesk::functions {

namespace {

RFDAGS ident(const std::string& name, unsigned id) {
  RFDAGS n(Symbol::IDENT);
  n.name = name;
  n.id = id;
  return n;
}

}  // namespace

std::optional<RFDAGS> lookUpToMove2Grid::operator()() {
  const auto& ids = binding_->ids();
  const auto& c = lookup_->children;
  std::string pattern;
  unsigned xId = RFDAGS::UNBOUND, yId = RFDAGS::UNBOUND;
  unsigned indices = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    if (i % 2 == 0) {
      pattern += c[i].name;
      continue;
    }
    // An index must be a bare variable with an id; an expression such as x + 1 gives no move.
    if (c[i].type != Symbol::IDENT && c[i].type != Symbol::VARREF) return std::nullopt;
    const auto it = ids.find(c[i].name);
    if (it == ids.end() || ++indices > 2) return std::nullopt;
    (indices == 1 ? xId : yId) = it->second;
    pattern += "\\d+";
  }
  // A grid move reads two coordinates; with one index the move could only
  // fail, while the lookup by name still works.
  if (indices != 2) return std::nullopt;

  const boost::regex cellName(pattern);
  std::string first, last;
  unsigned previous = 0;
  for (const auto& [name, id] : ids) {
    // The whole name must match: cell_\d+_\d+ takes cell_1_2 but not cell_1_2_old.
    if (!boost::regex_match(name, cellName)) continue;
    if (first.empty()) {
      first = name;
      firstId_ = static_cast<int>(id);
    } else if (id != previous + 1) {
      // Ids must rise by one in the order of this loop.
      return std::nullopt;
    }
    last = name;
    previous = id;
  }

  RFDAGS move(Symbol::MOVE2DGRID);
  // The first place carries name and id, the last only its name.
  move.children = {ident("", xId), ident("", yId), ident(first, static_cast<unsigned>(firstId_)),
                   ident(last, RFDAGS::UNBOUND), RFDAGS(Symbol::VALUE)};
  move.children.back().value = 1.0;
  std::cout << "transform " << lookup_->toString() << " to " << move.toString() << "\n";
  RFDAGS holder(Symbol::GRIDLOOKUP);
  holder.children.push_back(std::move(move));
  return holder;
}

}  // namespace vesk::functions
