/*
 * Raises the exception behind the checked cast in as(), which getValue() goes through too.
 */
#include "analyser/options/Option.h"

#include "common/exc/Exc.h"

namespace kelvor::options {

Option::~Option() = default;

void Option::throwWrongType() const {
  throw vesk::exc::Exc(VESK_HERE, "The option \"" + getShortcut() + "\" was read as a type it does not have");
}

}  // namespace kelvor::options
