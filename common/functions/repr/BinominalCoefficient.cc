#include "common/functions/repr/BinominalCoefficient.h"

#include <limits>
#include <string>

#include "common/exc/Exc.h"

namespace vesk::functions {

uint64_t binominal_coefficient(unsigned n, unsigned k) {
  if (n < k) return 0;
  if (k == 0 || k == n) return 1;
  if (2ull * k > n) k = n - k;
  if (k < 2) return n;
  // r is n over (i - 1) before step i, so r * (n - i + 1) is i times n over i:
  // below 2^96 while n over i fits in 64 bits, and the division is exact. The
  // values grow up to k <= n / 2, so once one does not fit the result cannot.
  unsigned __int128 r = n;
  for (unsigned i = 2; i <= k; ++i) {
    r = r * (n - i + 1) / i;
    if (r > std::numeric_limits<uint64_t>::max())
      throw vesk::exc::Exc(VESK_HERE, "binomial coefficient " + std::to_string(n) + " over " + std::to_string(k) +
                                          " does not fit into 64 bits");
  }
  return static_cast<uint64_t>(r);
}

}  // namespace vesk::functions
