// Keeps counters of where entities stand current while their coordinate
// places change, so that a pair count is one counter read.
#pragma once

#include <cstddef>
#include <vector>

namespace vesk::functions {

class BookKeeper {
 public:
  explicit BookKeeper(unsigned n) : dependencyIds(n, 0), position(n, 0), nextPosition(n, 0) {}
  virtual ~BookKeeper();

  // Whether a value change of id moves an entity.
  virtual bool affectsId(unsigned id) const = 0;
  // The coordinate place ids of the entity that id belongs to.
  virtual const std::vector<unsigned>& dependencies(unsigned id) = 0;
  // Moves one entity from position to nextPosition.
  virtual void update() = 0;
  virtual BookKeeper* clone() const = 0;
  // The counter at position.
  virtual void inc() = 0;
  virtual void decr() = 0;
  virtual unsigned get() const = 0;
  // The counter where the last dependencies() entity stands by values.
  virtual void incV(const std::vector<unsigned>& values) = 0;
  virtual void decrV(const std::vector<unsigned>& values) = 0;
  virtual unsigned getByVar(const std::vector<unsigned>& values) const = 0;
  virtual void reset() = 0;
  virtual void print() const = 0;

  void setPosition(std::size_t i, unsigned v) { position.at(i) = v; }

 protected:
  std::vector<unsigned> dependencyIds;
  std::vector<unsigned> position;
  std::vector<unsigned> nextPosition;
};

}  // namespace vesk::functions
