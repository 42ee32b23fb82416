#pragma once

#include <cstdint>

namespace kelvor::sidd {

// The option "block-size", read once on the first call (safe when several
// threads call first); the option must be registered by then.
int32_t blockSize();

}  // namespace kelvor::sidd
