/*
 * Defines the interface's virtual destructor, which lets builders be deleted through it.
 */
#include "common/functions/builder/AbstractFunctionBuilder.h"

namespace vesk::functions {

AbstractFunctionBuilder::~AbstractFunctionBuilder() = default;

}  // namespace vesk::functions
