#pragma once

namespace kelvor::sidd {

// Row collection off: every entry goes straight to the value mode.
struct NoCollect {};

}  // namespace kelvor::sidd
