// Choices of the option lin-solver: the solver of linear systems and steady
// states. The solvers belong to a higher module, so getSolver of the three
// choices is defined where they are known (the solver module): a program
// that makes a choice links that module.
#pragma once

#include <string>

#include "analyser/options/ChoiceElement.h"

namespace vesk::idd {
class Idd;
}  // namespace vesk::idd
namespace kelvor::ptnet_idd {
class PTNetIddConfig;
}  // namespace kelvor::ptnet_idd
namespace kelvor::net_dd {
template <class DDType, class NetConfig>
struct NetDDTraits;
}  // namespace kelvor::net_dd

namespace kelvor::ctmc {
template <class Cfg>
class FiniteCTMCModel_;
class SolverB;
struct ComputationVectors;
}  // namespace kelvor::ctmc

namespace kelvor::options {

class LINSolverGen : public ChoiceElement {
 public:
  using Chain = kelvor::ctmc::FiniteCTMCModel_<
      kelvor::net_dd::NetDDTraits<vesk::idd::Idd, kelvor::ptnet_idd::PTNetIddConfig>>;

  using ChoiceElement::ChoiceElement;

  // A new solver, owned by the caller: for x Q = 0 when homogeneous, else
  // for a linear system with a right-hand side.
  virtual kelvor::ctmc::SolverB* getSolver(Chain* model, unsigned threads, kelvor::ctmc::ComputationVectors& vectors,
                                           bool homogeneous) = 0;
};

class Jacobi : public LINSolverGen {
 public:
  using LINSolverGen::LINSolverGen;
  std::string getDesc() const override { return "Jacobi-Solver"; }
  kelvor::ctmc::SolverB* getSolver(Chain* model, unsigned threads, kelvor::ctmc::ComputationVectors& vectors,
                                   bool homogeneous) override;
};

class PseudoGaussSeidel : public LINSolverGen {
 public:
  using LINSolverGen::LINSolverGen;
  std::string getDesc() const override { return "Pseudo-Gauss-Seidel-Solver"; }
  kelvor::ctmc::SolverB* getSolver(Chain* model, unsigned threads, kelvor::ctmc::ComputationVectors& vectors,
                                   bool homogeneous) override;
};

class GaussSeidel : public LINSolverGen {
 public:
  using LINSolverGen::LINSolverGen;
  std::string getDesc() const override { return "Gauss-Seidel-Solver"; }
  kelvor::ctmc::SolverB* getSolver(Chain* model, unsigned threads, kelvor::ctmc::ComputationVectors& vectors,
                                   bool homogeneous) override;
};

}  // namespace kelvor::options
