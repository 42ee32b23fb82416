/*
 * Defines the virtual destructor through which derived labels are destroyed.
 */
#include "common/formula/Label.h"

namespace vesk::formula {

Label::~Label() = default;

}  // namespace vesk::formula
