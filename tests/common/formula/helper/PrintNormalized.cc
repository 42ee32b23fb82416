// Prints a few normalised and simplified interval formulas whose
// commutative nodes would show their operands in memory order if the store
// ordered them by address. The argument selects a heap layout: with a
// non-zero value, freed blocks make later nodes land below earlier ones.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "common/formula/ILFormula.h"
#include "common/formula/ILTransformations.h"

using vesk::il::ILFormula;
using T = ILFormula;

int main(int argc, char** argv) {
  const int layout = argc > 1 ? std::atoi(argv[1]) : 0;
  std::vector<void*> holes;
  for (int i = 0; i < layout * 40; ++i) holes.push_back(std::malloc(16 + 8 * (i % 16)));

  std::vector<ILFormula> atoms;
  const char* places[] = {"a", "b", "c", "d", "e", "f"};
  for (int i = 0; i < 6; ++i) {
    if (i == 3) {
      // The last atoms reuse the blocks freed here, below the first ones.
      for (void* p : holes) std::free(p);
      holes.clear();
    }
    atoms.push_back(T::createVarVal(i % 2 == 0 ? T::GE : T::NEQ, places[i], static_cast<uint32_t>(i + 1)));
  }
  ILFormula left = T::createBinary(T::EQV, atoms[4], atoms[0]);
  ILFormula mid = T::createBinary(T::OR, atoms[5], atoms[1]);
  ILFormula right = T::createBinary(T::IMP, atoms[3], atoms[2]);
  ILFormula lm = T::createBinary(T::AND, mid, left);
  ILFormula all = T::createBinary(T::OR, right, lm);
  std::cout << "normalized: " << *vesk::il::normalize(all).getRep() << "\n";
  std::cout << "simplified: " << *vesk::il::simplify(all).getRep() << "\n";
  return 0;
}
