/*
 * Ends a step by throwing an exception that names the requesting option.
 */
#include "analyser/process/NotAvailableYet.h"

#include "common/exc/Exc.h"

namespace kelvor::process {

void notAvailableYet(const std::string& request) { throw vesk::exc::Exc(VESK_HERE, "not available yet: --" + request); }

}  // namespace kelvor::process
