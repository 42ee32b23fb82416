// What an abstraction functor says about the index positions below one
// value of a walked node.
//
// abstract_ asks a functor accept(index) at every state it reaches and
// block(first, n) for the n positions first .. first+n-1 below a value: All
// keeps the walked child as it is, None drops it, Descend walks into it.
#pragma once

namespace kelvor::sidd {

enum class Block { All, None, Descend };

}  // namespace kelvor::sidd
