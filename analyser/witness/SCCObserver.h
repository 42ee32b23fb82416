// Listener of a decomposition into strongly connected components. Each
// operation gets one reported piece; returning false withdraws the observer
// from the running decomposition.
#pragma once

namespace kelvor::witness {

template <class NetDD>
class SCCDecomposer;

template <class NetDD>
class SCCObserver {
 public:
  using DD = typename NetDD::DD;

  // A component that is not terminal.
  virtual bool onSCCFound(const DD& scc, SCCDecomposer<NetDD>& decomposer) = 0;
  // One terminal component.
  virtual bool onTermSCCFound(const DD& scc, SCCDecomposer<NetDD>& decomposer) = 0;
  // Dead states, each a terminal component of its own.
  virtual bool onTrivialTermSCCsFound(const DD& states, SCCDecomposer<NetDD>& decomposer) = 0;
  // States that belong to no terminal component.
  virtual bool onTrivialSCCsFound(const DD& states, SCCDecomposer<NetDD>& decomposer) = 0;
  virtual ~SCCObserver() = default;
};

}  // namespace kelvor::witness
