// Ordering files: one element name per line, position 0 first. Readers
// accept any white space between names and report every unknown, repeated
// and missing name on the error stream before they raise. A source that
// cannot be read (a directory) or holds a non-text byte (NUL) raises at
// once, naming the file, the line and the word before the byte.
#pragma once

#include <iosfwd>
#include <map>
#include <string>

#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/net/ptnet_order/Orderings.h"

namespace kelvor::aux {

// Include this header wherever these members of the two orderings are used.
template <>
void Ordering<kelvor::ptnet::Place const*>::outputNames(std::ostream& os) const;
template <>
void Ordering<kelvor::ptnet::Trans const*>::outputNames(std::ostream& os) const;
// Keyed by name, in byte-wise order of the names.
template <>
std::map<std::string, kelvor::ptnet::Place const*> Ordering<kelvor::ptnet::Place const*>::names() const;
template <>
std::map<std::string, kelvor::ptnet::Trans const*> Ordering<kelvor::ptnet::Trans const*>::names() const;

}  // namespace kelvor::aux

namespace kelvor::ptnet {

PlaceOrderingPtr readPlOrder(std::istream& is, const PTNet& net);
PlaceOrderingPtr readPlOrder(const std::string& fileName, const PTNet& net);
TransOrderingPtr readTrOrder(std::istream& is, const PTNet& net);
TransOrderingPtr readTrOrder(const std::string& fileName, const PTNet& net);

}  // namespace kelvor::ptnet
