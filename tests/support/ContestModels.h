// The P/T contest models that the tests analyse, by name: a model added to
// the shared folder does not change what the suite checks or costs.
#pragma once

#include <string>
#include <vector>

namespace kelvor::test {

// Hands every caller the same fixed list of model names, built on the first call and kept until
// the program ends. Being inline with a local static, the function yields one list even when
// several test sources include it.
inline const std::vector<std::string>& contestPTModels() {
  // The names stand in byte order, capitals before small letters, so ERK comes before
  // Eratosthenes. The width of the number differs between models, 00005 for FMS but 000005 for
  // Philosophers, so a name has to be entered digit for digit.
  static const std::vector<std::string> models = {"Angiogenesis-PT-01",
                                                  "CircadianClock-PT-000001",
                                                  "Dekker-PT-010",
                                                  "ERK-PT-000001",
                                                  "Eratosthenes-PT-010",
                                                  "FMS-PT-00002",
                                                  "FMS-PT-00005",
                                                  "FMS-PT-00010",
                                                  "GPPP-PT-C0001N0000000001",
                                                  "Kanban-PT-00005",
                                                  "Kanban-PT-00010",
                                                  "MAPK-PT-00008",
                                                  "Peterson-PT-2",
                                                  "Philosophers-PT-000005",
                                                  "Philosophers-PT-000010",
                                                  "Philosophers-PT-000050",
                                                  "Railroad-PT-005",
                                                  "Referendum-PT-0010",
                                                  "SharedMemory-PT-000005",
                                                  "SwimmingPool-PT-01",
                                                  "TokenRing-PT-005"};
  // The reference stays valid after the call, so a loop may run over the result directly without a
  // copy.
  return models;
}

}  // namespace kelvor::test
