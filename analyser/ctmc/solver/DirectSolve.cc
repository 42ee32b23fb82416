#include "analyser/ctmc/solver/DirectSolve.h"

#include <algorithm>
#include <vector>

#include "analyser/ctmc/engine/SparseRepresentation.h"
#include "analyser/sidd/Compare.h"
#include "common/exc/Interrupt.h"
#include "common/functions/eval/Comparison.h"

namespace kelvor::ctmc {

namespace {

using DD = vesk::idd::Idd;

uint64_t nonZeros(const ProbVector& v) {
  uint64_t k = 0;
  for (unsigned long i = 0; i < v.getSize(); ++i)
    if (v[i] != 0) ++k;
  return k;
}

// The unknowns' rates among themselves (dense, by position) and, per
// unknown, its rows of rates to the other states.
struct System {
  std::vector<unsigned long> states;
  std::vector<double> w;
  uint64_t m = 0;
  double& at(uint64_t i, uint64_t j) { return w[i * m + j]; }
  // The position of a state among the unknowns, or m.
  uint64_t position(unsigned long s) const {
    const auto it = std::lower_bound(states.begin(), states.end(), s);
    return it != states.end() && *it == s ? static_cast<uint64_t>(it - states.begin()) : m;
  }
};

// The unknowns are the states where v is not 0; calls entry(i, column,
// rate) for every positive rate from unknown i to another state, in the
// order of the unknowns.
template <class F>
System extract(FiniteCTMCModel& chain, const ProbVector& v, F entry) {
  System sys;
  for (unsigned long i = 0; i < v.getSize(); ++i)
    if (v[i] != 0) sys.states.push_back(i);
  sys.m = sys.states.size();
  sys.w.assign(sys.m * sys.m, 0.0);
  kelvor::sidd::Compare<const ProbVector, vesk::functions::NE<double>> unknown(v, 0.0);
  const DD rows = chain.getStateIndex().abstract(chain.getReachableStates(), unknown);
  SparseBlockMatrix matrix;
  buildSparseRepresentation(chain, SubCTMCDescription(rows, DD(), chain.getStochasticTransitions()), matrix, false);
  const unsigned long* starts = matrix.starts();
  for (unsigned long r = 0; r < matrix.rows(); ++r) {
    const unsigned long state = matrix.firstRow() + r;
    const uint64_t i = sys.position(state);
    if (i == sys.m) continue;
    for (unsigned long k = starts[r]; k < starts[r + 1]; ++k) {
      const unsigned long column = matrix.columns()[k];
      const double rate = matrix.values()[k];
      if (column != state && rate > 0) entry(sys, i, column, rate);
    }
  }
  return sys;
}

}  // namespace

uint64_t steadyStateUnknowns(const FiniteCTMCModel& chain, const ProbVector& start) {
  return chain.hasTimelessOrTimed() ? 0 : nonZeros(start);
}

uint64_t linearSystemUnknowns(const FiniteCTMCModel& chain, const ProbVector& inverseDiag) {
  return chain.hasTimelessOrTimed() ? 0 : nonZeros(inverseDiag);
}

// Grassmann, Taqqu and Heyman: the states are folded away from the last,
// each pivot the sum of the rates left to the states before it.
bool solveSteadyStateDirectly(FiniteCTMCModel& chain, ProbVector& x) {
  bool closed = true;
  System sys = extract(chain, x, [&closed](System& s, uint64_t i, unsigned long column, double rate) {
    const uint64_t j = s.position(column);
    if (j == s.m)
      closed = false;
    else
      s.at(i, j) += rate;
  });
  const uint64_t m = sys.m;
  if (!closed || m == 0) return false;
  for (uint64_t k = m - 1; k > 0; --k) {
    VESK_POLL_INTERRUPT();
    double pivot = 0;
    for (uint64_t j = 0; j < k; ++j) pivot += sys.at(k, j);
    if (!(pivot > 0)) return false;
    for (uint64_t i = 0; i < k; ++i) {
      double& f = sys.at(i, k);
      if (f == 0) continue;
      f /= pivot;
      for (uint64_t j = 0; j < k; ++j) sys.at(i, j) += f * sys.at(k, j);
    }
  }
  std::vector<double> pi(m, 0.0);
  pi[0] = 1;
  double total = 1;
  for (uint64_t k = 1; k < m; ++k) {
    for (uint64_t i = 0; i < k; ++i) pi[k] += pi[i] * sys.at(i, k);
    if (!(pi[k] > 0)) return false;
    total += pi[k];
  }
  double mass = 0;
  for (unsigned long s : sys.states) mass += x[s];
  for (uint64_t k = 0; k < m; ++k) x[sys.states[k]] = pi[k] / total * mass;
  return true;
}

// The same folding for x_i d_i - sum_j R_ij x_j = d_i b_i with the known
// states' x = b on the right: each pivot sums the rates to the unknowns
// before it and the rates that lead out of the unknowns.
bool solveLinearSystemDirectly(FiniteCTMCModel& chain, const ProbVector& inverseDiag, const ProbVector& b,
                               ProbVector& x) {
  std::vector<double> out;
  std::vector<double> c;
  System sys = extract(chain, inverseDiag, [&](System& s, uint64_t i, unsigned long column, double rate) {
    if (out.empty()) {
      out.assign(s.m, 0.0);
      c.assign(s.m, 0.0);
    }
    const uint64_t j = s.position(column);
    if (j == s.m) {
      out[i] += rate;
      c[i] += rate * b[column];
    } else {
      s.at(i, j) += rate;
    }
  });
  const uint64_t m = sys.m;
  if (m == 0) return false;
  out.resize(m, 0.0);
  c.resize(m, 0.0);
  for (uint64_t i = 0; i < m; ++i) c[i] += b[sys.states[i]] / inverseDiag[sys.states[i]];
  std::vector<double> pivots(m, 0.0);
  for (uint64_t k = m; k-- > 0;) {
    VESK_POLL_INTERRUPT();
    double pivot = out[k];
    for (uint64_t j = 0; j < k; ++j) pivot += sys.at(k, j);
    if (!(pivot > 0)) return false;
    pivots[k] = pivot;
    for (uint64_t i = 0; i < k; ++i) {
      const double f = sys.at(i, k) / pivot;
      if (f == 0) continue;
      for (uint64_t j = 0; j < k; ++j)
        if (j != i) sys.at(i, j) += f * sys.at(k, j);
      out[i] += f * out[k];
      c[i] += f * c[k];
    }
  }
  std::vector<double> solution(m, 0.0);
  for (uint64_t k = 0; k < m; ++k) {
    double sum = c[k];
    for (uint64_t j = 0; j < k; ++j) sum += sys.at(k, j) * solution[j];
    solution[k] = sum / pivots[k];
  }
  for (unsigned long s = 0; s < x.getSize(); ++s) x[s] = b[s];
  for (uint64_t k = 0; k < m; ++k) x[sys.states[k]] = solution[k];
  return true;
}

}  // namespace kelvor::ctmc
