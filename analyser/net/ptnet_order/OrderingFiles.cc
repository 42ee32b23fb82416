/*
 * Writes orderings as lists of names and reads them back against a net. The public readers differ
 * only in where the stream comes from; they all end in the template readOrder, which takes the
 * element list, a lookup by name and a set of message texts. It assigns positions in the order the
 * names appear and returns an ordering only if each element of the net was named exactly once. Bad
 * names are collected on the error stream first, and one exception follows.
 */
#include "analyser/net/ptnet_order/OrderingFiles.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "analyser/net/ptnet/PTNet.h"
#include "common/auxi/TextInput.h"
#include "common/exc/Exc.h"

namespace kelvor::aux {

namespace {

// Each position must hold an element, since the slots are used without a null check.
template <class T>
void writeNames(const Ordering<T>& ordering, std::ostream& os) {
  for (uint32_t pos = 0; pos < ordering.size(); ++pos) os << ordering[pos]->getName() << "\n";
}

// Empty slots are skipped, so a partly filled ordering gives a smaller map. emplace does not
// overwrite, so of several elements with one name the first one met is kept.
template <class T>
std::map<std::string, T> nameMap(const Ordering<T>& ordering) {
  std::map<std::string, T> names;
  for (const T& e : ordering)
    if (e != nullptr) names.emplace(e->getName(), e);
  return names;
}

}  // namespace

// Full specializations are ordinary functions to the linker, so their bodies stand here once and
// the header only declares them.
template <>
void Ordering<kelvor::ptnet::Place const*>::outputNames(std::ostream& os) const {
  writeNames(*this, os);
}
template <>
void Ordering<kelvor::ptnet::Trans const*>::outputNames(std::ostream& os) const {
  writeNames(*this, os);
}
template <>
std::map<std::string, kelvor::ptnet::Place const*> Ordering<kelvor::ptnet::Place const*>::names() const {
  return nameMap(*this);
}
template <>
std::map<std::string, kelvor::ptnet::Trans const*> Ordering<kelvor::ptnet::Trans const*>::names() const {
  return nameMap(*this);
}

}  // namespace kelvor::aux

namespace kelvor::ptnet {

namespace {

// Heads and tails enclose the offending name. unorderedHead has no tail because the id and a fixed
// text follow the name in the code.
struct Texts {
  const char* source;
  const char* unknownHead;
  const char* unknownTail;
  const char* repeatedHead;
  const char* repeatedTail;
  const char* unorderedHead;
  const char* failure;
};

const Texts kPlaceTexts = {"the place ordering",
                           "Unknown place name \"",
                           "\" in specification of the place ordering\n",
                           "Place name \"",
                           "\" is met several times in specification of the place ordering\n",
                           "Place ",
                           "Mistakes in specification of places ordering"};

const Texts kTransTexts = {"the transition ordering",
                           "Unknown transition name \"",
                           "\" in specification of the transitions ordering\n",
                           "Transition name \"",
                           "\" is met several times in specification of the transitions ordering\n",
                           "Transition ",
                           "Mistakes in specification of transition ordering"};

// fileName: the file is read from, or empty.
template <class T, class Find>
std::unique_ptr<kelvor::aux::Ordering<T const*>> readOrder(std::istream& is, const std::vector<T*>& elements, Find find,
                                                           const Texts& texts, const std::string& fileName) {
  // Read whole first: a file that is no text (a device, a directory) is
  // refused before any name is looked at.
  std::istringstream words(
      vesk::aux::readText(is, std::string(texts.source) + (fileName.empty() ? "" : " file " + fileName)));
  auto ordering = std::make_unique<kelvor::aux::Ordering<T const*>>(static_cast<uint32_t>(elements.size()));
  // Indexed by getIdx, so the indices of the listed elements must be distinct and lie below the
  // size of the list.
  std::vector<bool> named(elements.size(), false);
  bool error = false;
  // Moves on only for accepted names, so bad words leave no gaps and it cannot pass the size. For
  // places p, q, r and the words "p x p q", p gets 0, x is unknown, the second p is repeated, q
  // gets 1, and r is reported below.
  uint32_t next = 0;
  std::string word;
  while (words >> word) {
    const T* e = find(word);
    if (e == nullptr) {
      std::cerr << texts.unknownHead << word << texts.unknownTail;
      error = true;
    } else if (named[e->getIdx()]) {
      std::cerr << texts.repeatedHead << word << texts.repeatedTail;
      error = true;
    } else {
      named[e->getIdx()] = true;
      ordering->assign(next++, e);
    }
  }
  // If two elements share a name, the lookup marks only one of them, so the other is reported
  // here.
  for (const T* e : elements) {
    if (named[e->getIdx()]) continue;
    std::cerr << texts.unorderedHead << e->getName() << " (" << e->getId() << ")"
              << " is not ordered\n";
    error = true;
  }
  // Thrown only after both loops, so one run shows all mistakes. Past this line each position is
  // filled.
  if (error) throw vesk::exc::Exc(VESK_HERE, texts.failure);
  return ordering;
}

// A successful open does not prove the content readable; readText checks that later.
std::ifstream openOrderFile(const std::string& fileName) {
  std::ifstream file(fileName);
  if (!file.is_open()) throw vesk::exc::Exc(VESK_HERE, "Could not open file: " + fileName);
  return file;
}

PlaceOrderingPtr readPlaces(std::istream& is, const PTNet& net, const std::string& fileName) {
  // Duplicate names: the place added last is the one the name finds.
  return readOrder(
      is, net.getPlaces(), [&net](const std::string& w) { return net.findPlaceByName(w); }, kPlaceTexts, fileName);
}

TransOrderingPtr readTransitions(std::istream& is, const PTNet& net, const std::string& fileName) {
  return readOrder(
      is, net.getTrans(), [&net](const std::string& w) { return net.findTransByName(w); }, kTransTexts, fileName);
}

}  // namespace

// The empty file name leaves " file " and the name out of the source text given to readText.
PlaceOrderingPtr readPlOrder(std::istream& is, const PTNet& net) { return readPlaces(is, net, ""); }

PlaceOrderingPtr readPlOrder(const std::string& fileName, const PTNet& net) {
  std::ifstream file = openOrderFile(fileName);
  return readPlaces(file, net, fileName);
}

TransOrderingPtr readTrOrder(std::istream& is, const PTNet& net) { return readTransitions(is, net, ""); }

// The stream is local and closes on return as well as when a mistake in the names throws.
TransOrderingPtr readTrOrder(const std::string& fileName, const PTNet& net) {
  std::ifstream file = openOrderFile(fileName);
  return readTransitions(file, net, fileName);
}

}  // namespace kelvor::ptnet
