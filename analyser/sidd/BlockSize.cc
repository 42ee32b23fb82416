/*
 * Keeps the option's value in a function-local static, so changing the option after the first call
 * has no effect.
 */
#include "analyser/sidd/BlockSize.h"

#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"

namespace kelvor::sidd {

int32_t blockSize() {
  static const int32_t value = kelvor::options::oReg()->getOptionValue<kelvor::options::BasicOption<int>>("block-size");
  return value;
}

}  // namespace kelvor::sidd
