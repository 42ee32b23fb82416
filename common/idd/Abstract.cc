/*
 * Instantiates the marking-set abstraction for six comparisons and holds the exception that its
 * walks raise on an unbounded place.
 */
#include "common/idd/Abstract.h"

namespace vesk::idd {

namespace detail {

void unboundedAbstract() { throw vesk::exc::Exc(VESK_HERE, "unbounded place met in abstract\n"); }

}  // namespace detail

// Each comparison declared extern in the header needs its instance here, or its callers may fail
// to link.
#define VESK_IDD_ABSTRACT_INSTANCE(CMP) \
  template Idd Idd::abstract<CMP>(const Idd&, const vesk::functions::Function*, const vesk::functions::Function*);
VESK_IDD_ABSTRACT_INSTANCE(vesk::functions::GE<double>)
VESK_IDD_ABSTRACT_INSTANCE(vesk::functions::G<double>)
VESK_IDD_ABSTRACT_INSTANCE(vesk::functions::LE<double>)
VESK_IDD_ABSTRACT_INSTANCE(vesk::functions::L<double>)
VESK_IDD_ABSTRACT_INSTANCE(vesk::functions::EQ<double>)
VESK_IDD_ABSTRACT_INSTANCE(vesk::functions::NE<double>)
#undef VESK_IDD_ABSTRACT_INSTANCE

}  // namespace vesk::idd
