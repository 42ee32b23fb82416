/*
 * Anchors the virtual destructor through which constants are deleted by base pointer.
 */
#include "analyser/const/Constant.h"

namespace kelvor::constants {

Constant::~Constant() = default;

}  // namespace kelvor::constants
