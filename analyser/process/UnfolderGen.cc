/*
 * Each choice of the unfolder option instantiates the same net_unfolder template with its own
 * guard representation, which is the one difference between the two engines. The net's shared
 * pointer is moved into the new unfolder, while the registry is passed on as the caller's own
 * object.
 */
#include "analyser/process/UnfolderGen.h"

#include "common/unfolding/IddGuardRepresentation.h"
#include "common/unfolding/NetUnfolder.h"
#include "common/unfolding/gecode/GecodeGuardRepresentation.h"

namespace kelvor::process {

vesk::unfolding::net_unfolder_base* IDD_based_unfolding::getUnfolder(
    std::shared_ptr<vesk::andl::Net> net, vesk::functions::FunctionRegistry& registry) const {
  return new vesk::unfolding::net_unfolder<vesk::unfolding::idd_guard_representation>(std::move(net), registry);
}

vesk::unfolding::net_unfolder_base* Gecode_based_unfolding::getUnfolder(
    std::shared_ptr<vesk::andl::Net> net, vesk::functions::FunctionRegistry& registry) const {
  return new vesk::unfolding::net_unfolder<vesk::unfolding::gecode_guard_representation>(std::move(net), registry);
}

}  // namespace kelvor::process
