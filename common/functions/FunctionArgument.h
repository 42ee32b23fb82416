// The value stores functions are evaluated on: a value per variable id (a
// place's token count under the place's id), plus time and predecessor for
// simulation.
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace vesk::functions {

class FunctionArgument {
 public:
  FunctionArgument() = default;
  FunctionArgument(const FunctionArgument&) = default;
  FunctionArgument& operator=(const FunctionArgument&) = default;
  virtual ~FunctionArgument();

  virtual FunctionArgument* clone() const = 0;
  // Stores value for id and raises the largest covered id.
  virtual void add(unsigned value, unsigned id) = 0;
  virtual void init() = 0;
  // Stores value for id; the largest covered id stays.
  virtual void set(unsigned value, unsigned id) = 0;
  virtual unsigned get(unsigned id) const = 0;
  virtual void clear() = 0;
  // The id of a variable name, or 4294967295 when the name is unknown.
  virtual unsigned translate(std::string name) const = 0;
  virtual void print(std::ostream& os) const = 0;
  virtual bool hasVariableValue(unsigned id) const = 0;

  unsigned getMaxVarId() const { return maxVarId; }
  void setMaxVarId(unsigned id) { maxVarId = id; }

 protected:
  // The largest id the argument is meant to cover; it never shrinks.
  unsigned maxVarId = 0;
};

std::ostream& operator<<(std::ostream& os, FunctionArgument& argument);

// Implements the public operations once over the concrete class: the cheap
// vector operations are reached without a second virtual dispatch.
template <class Concrete>
class FunctionArgumentImpl : public FunctionArgument {
 public:
  void add(unsigned value, unsigned id) override {
    if (id > maxVarId) maxVarId = id;
    static_cast<Concrete*>(this)->addImpl(value, id);
  }
  void init() override { initImpl(); }
  void set(unsigned value, unsigned id) override { setImpl(value, id); }
  unsigned get(unsigned id) const override { return getImpl(id); }
  void clear() override { static_cast<Concrete*>(this)->clearImpl(); }
  unsigned translate(std::string name) const override { return translateImpl(std::move(name)); }
  void print(std::ostream& os) const override { static_cast<const Concrete*>(this)->printImpl(os); }

  virtual void setImpl(unsigned value, unsigned id) = 0;
  virtual unsigned getImpl(unsigned id) const = 0;
  virtual void initImpl() = 0;
  virtual unsigned translateImpl(std::string name) const = 0;
};

// Gives Derived a clone() that copy-constructs a Derived.
template <class Base, class Derived>
class Cloneable : public Base {
 public:
  using Base::Base;
  FunctionArgument* clone() const override { return new Derived(static_cast<const Derived&>(*this)); }
};

class VectorBasedFunctionArgument
    : public Cloneable<FunctionArgumentImpl<VectorBasedFunctionArgument>, VectorBasedFunctionArgument> {
 public:
  VectorBasedFunctionArgument() = default;
  explicit VectorBasedFunctionArgument(const std::map<std::string, unsigned>& names) : idsByName(names) {}

  void addImpl(unsigned value, unsigned id) { store(value, id); }
  void clearImpl() { values.clear(); }
  void printImpl(std::ostream& os) const;

  void setImpl(unsigned value, unsigned id) override { store(value, id); }
  unsigned getImpl(unsigned id) const override {
    if (id >= values.size()) outOfRange(id);
    return values[id];
  }
  void initImpl() override {}
  unsigned translateImpl(std::string name) const override;
  bool hasVariableValue(unsigned) const override { return true; }

  // The stored values, index = variable id.
  const std::vector<unsigned>& getValues() const { return values; }

 protected:
  void store(unsigned value, unsigned id) {
    if (id >= values.size()) growTo(id);
    values[id] = value;
  }

 private:
  // Out of line: the growth is rare, and inlined into a caller that knows
  // the vector's size GCC 12 takes the grown copy for an overflow.
  void growTo(unsigned id);
  // Reading past the end is an error, never an out-of-bounds read.
  [[noreturn]] void outOfRange(unsigned id) const;

  std::vector<unsigned> values;
  std::map<std::string, unsigned> idsByName;
};

class ExtendedFunctionArgument : public Cloneable<VectorBasedFunctionArgument, ExtendedFunctionArgument> {
 public:
  ExtendedFunctionArgument() = default;
  explicit ExtendedFunctionArgument(const std::map<std::string, unsigned>& names) : Cloneable(names) {}

  void setTime(double t) { time = t; }
  double getTime() const { return time; }
  // The previous step's argument; not owned, shared by copies.
  void setPredecessor(ExtendedFunctionArgument* p) { predecessor = p; }
  ExtendedFunctionArgument* getPredecessor() const { return predecessor; }

 private:
  ExtendedFunctionArgument* predecessor = nullptr;
  double time = 0;
};

}  // namespace vesk::functions
