#include "common/zbdd/Abstract.h"

namespace vesk::zbdd {

VESK_ZBDD_ABSTRACT_ALL()

}  // namespace vesk::zbdd
