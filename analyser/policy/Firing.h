// Firing directions: the traversal is the same for both, the callers pass the
// forward or the reversed action lists.
#pragma once

namespace kelvor::ctmc {

struct FWDFiring {};
struct BWDFiring {};

}  // namespace kelvor::ctmc
