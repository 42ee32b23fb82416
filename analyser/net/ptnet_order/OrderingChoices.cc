/*
 * Fills the two ordering options with their choices and runs the chosen pair. A row couples an id
 * and a text with flags for the inputs its heuristic reads and a function pointer that does the
 * work. genOrderings asks the two makers for these flags to decide which runs first, so a flag
 * must agree with what the row's lambda uses: one left false can let a null ordering through, and
 * required then throws. The file choices rely on checkOrderingFile to catch a missing file name,
 * since their genOrder takes the value untested.
 */
#include "analyser/net/ptnet_order/OrderingChoices.h"

#include <ostream>

#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet_order/AutoPlOrder.h"
#include "analyser/net/ptnet_order/ForceOrder.h"
#include "analyser/net/ptnet_order/OrderingFiles.h"
#include "analyser/net/ptnet_order/QuelmWeight.h"
#include "analyser/net/ptnet_order/SimplePlOrders.h"
#include "analyser/net/ptnet_order/SpanningTreeOrder.h"
#include "analyser/net/ptnet_order/TransOrders.h"
#include "analyser/options/OptionsRegistry.h"
#include "common/exc/Exc.h"

namespace kelvor::ptnet {

using namespace kelvor::ptnet;

namespace {

// Heuristics that read the marking or the other ordering get it checked,
// so a caller that forgot it gets an error instead of a crash.
const PTNetBasicMarking& marking(const PTNetBasicMarking* m0) {
  // genOrderings passes the address of a reference, so this can only fire for callers that use a
  // maker directly.
  if (m0 == nullptr) throw vesk::exc::Exc(VESK_HERE, "the ordering needs the initial marking");
  return *m0;
}

template <class O>
const O& required(const O* ordering, const char* kind) {
  // The kind completes the sentence: "place" gives "the ordering needs a place ordering".
  if (ordering == nullptr) throw vesk::exc::Exc(VESK_HERE, std::string("the ordering needs a ") + kind + " ordering");
  return *ordering;
}

// Takes the ordering over, reverses it in place and hands the same object back, so no copy is
// made.
PlaceOrderingPtr reversed(PlaceOrderingPtr ordering) {
  ordering->reverseOrdering();
  return ordering;
}

}  // namespace

// False has two meanings here. A selected choice without a value adds its option to missing and
// writes nothing, leaving the report to the caller; an unselected choice whose file was set
// explicitly writes the refusal itself and leaves missing alone.
bool checkOrderingFile(kelvor::options::BasicOption<std::string>& file, std::ostream& os,
                       std::vector<kelvor::options::Option*>& missing, bool selected, const char* ignored) {
  if (selected) {
    if (file.hasValue()) return true;
    missing.push_back(&file);
    return false;
  }
  if (!file.explicitlySet()) return true;
  // The text in ignored brings its own leading space and line end, so neither is added here.
  os << "--" << file.getShortcut() << "=" << file.getValue() << ignored;
  return false;
}

// The heuristics as the choices call them.
using M = const PTNetBasicMarking*;
using PlaceOrder = PlaceOrderingPtr (*)(const PTNet&, M, const TransOrdering*);
using TransOrder = TransOrderingPtr (*)(const PTNet&, M, const PlaceOrdering*);

void addPlaceOrderChoices(PlaceOrderOption& option) {
  // The rows pass lambdas without captures because these convert to the plain function pointer a
  // choice stores; a lambda with a capture would not compile here.
  auto add = [&option](const char* id, const char* desc, bool needsM0, bool needsTrOrder, PlaceOrder heuristic,
                       bool isDefault = false) {
    option.add(std::make_shared<PlaceChoice>(id, desc, needsM0, needsTrOrder, heuristic), isDefault);
  };
  add("0", "Select place order with smallest weighted event span.", true, false,
      [](const PTNet& net, M m0, const TransOrdering*) { return genAutoPlOrder(net, marking(m0)); });
  add("1", "Plain order (as read)", false, false,
      [](const PTNet& net, M, const TransOrdering*) { return genPlainPlOrder(net); });
  add("2", "Reversed order (from read)", false, false,
      [](const PTNet& net, M, const TransOrdering*) { return reversed(genPlainPlOrder(net)); });
  add("3", "Random order", false, false,
      [](const PTNet& net, M, const TransOrdering*) { return genRandomPlOrder(net); });
  add("4", "Calculated after [Qlm99]", false, false,
      [](const PTNet& net, M, const TransOrdering*) { return genQuelmPlOrder(net); });
  add(
      "5", "Calculated like in [Qlm99]", true, false,
      [](const PTNet& net, M m0, const TransOrdering*) { return genQuelmPlOrder2(net, marking(m0)); }, true);
  // The one place row that needs the transition ordering. It cannot be paired with trans-order
  // "5", the default there, because that one needs the place ordering; another trans-order must be
  // selected with it.
  add("6", "Simple algorithm that uses transition ordering", false, true,
      [](const PTNet& net, M, const TransOrdering* tro) {
        return genPlOrderUsingTro(net, required(tro, "transition"));
      });
  // Added without the helper, which builds only PlaceChoice objects: this choice owns a sub-option
  // of its own. The description ends in "--" because getDesc appends the option's shortcut to it.
  option.add(
      std::make_shared<ReadingChoice<PlaceOrderMakerBase, PlaceOrdering, TransOrdering>>(
          "7", "porder-read", "file to read place ordering",
          "Read place ordering from a file. Define the file\n\tto read using the option --", " would be ignored\n",
          [](const std::string& file, const PTNet& net) { return readPlOrder(file, net); }),
      false);
  add("8", "Lexicographic order", false, false,
      [](const PTNet& net, M, const TransOrdering*) { return genLexPlOrder(net); });
  add("9", "Natural alpha-numeric order", false, false,
      [](const PTNet& net, M, const TransOrdering*) { return genAlphaNumPlOrder(net); });
  add("98", "Calculated using FORCE algorithm for heuristic variable ordering", true, false,
      [](const PTNet& net, M, const TransOrdering*) { return genForcePlOrder(net); });
  add("99", "Calculated using Prim's algorithm for minimum spanning tree", true, false,
      [](const PTNet& net, M m0, const TransOrdering*) { return genSpanningTreePlOrder(net, marking(m0)); });
}

// The ids are independent of the place ids, so equal numbers do not mean equal methods: "7" reads
// a file for places but is the lexicographic order for transitions.
void addTransOrderChoices(TransOrderOption& option) {
  auto add = [&option](const char* id, const char* desc, bool needsM0, bool needsPlOrder, TransOrder heuristic,
                       bool isDefault = false) {
    option.add(std::make_shared<TransChoice>(id, desc, needsM0, needsPlOrder, heuristic), isDefault);
  };
  add("1", "Plain order (as read)", false, false,
      [](const PTNet& net, M, const PlaceOrdering*) { return genPlainTrOrder(net); });
  add("2", "Random order", false, false,
      [](const PTNet& net, M, const PlaceOrdering*) { return genRandomTrOrder(net); });
  add("3", "Calculated after [Qlm99]", true, false,
      [](const PTNet& net, M m0, const PlaceOrdering*) { return genQuelmTrOrder(net, marking(m0)); });
  add("4", "Modification of the algorithm from [Qlm99]", true, false,
      [](const PTNet& net, M m0, const PlaceOrdering*) { return genQuelmTrOrder2(net, marking(m0)); });
  // The one transition row that needs the place ordering, so the place maker has to run before it.
  add(
      "5", "Computation like in the saturation-based algorithm [Zev07]", false, true,
      [](const PTNet& net, M, const PlaceOrdering* plo) { return genSaturationTrOrder(net, required(plo, "place")); },
      true);
  option.add(
      std::make_shared<ReadingChoice<TransOrderMakerBase, TransOrdering, PlaceOrdering>>(
          "6", "torder-read", "file to read transition ordering",
          "Read transition ordering from a file. Please define the\n\tfile to read using the option --",
          " would be ignored!\n", [](const std::string& file, const PTNet& net) { return readTrOrder(file, net); }),
      false);
  add("7", "Lexicographic order", false, false,
      [](const PTNet& net, M, const PlaceOrdering*) { return genLexTrOrder(net); });
  add("8", "Natural alpha-numeric order", false, false,
      [](const PTNet& net, M, const PlaceOrdering*) { return genAlphaNumTrOrder(net); });
  add("98", "Calculated using FORCE algorithm for heuristic variable ordering", true, false,
      [](const PTNet& net, M, const PlaceOrdering*) { return genForceTrOrder(net); });
}

// On refusal both output pointers keep their old values. If the second maker throws, the first
// ordering has already been replaced, so a caller that catches the exception must not treat the
// two as a matching pair.
bool genOrderings(PlaceOrderMakerBase& placeMaker, TransOrderMakerBase& transMaker, const PTNet& net,
                  const PTNetBasicMarking& m0, std::ostream& err, PlaceOrderingPtr& placeOrdering,
                  TransOrderingPtr& transOrdering) {
  if (placeMaker.requiresTrOrder() && transMaker.requiresPlOrder()) {
    err << "--place-order=" << placeMaker.getId() << "  and --trans-order=" << transMaker.getId()
        << " are not compatible!\n\n";
    return false;
  }
  // The check above leaves at most one maker in need of the other's result. Places "6" with
  // transitions "1" run transitions first; the default pair "5" and "5" takes the else branch, as
  // do pairs where neither depends on the other.
  if (placeMaker.requiresTrOrder()) {
    transOrdering = transMaker.genOrder(net, &m0, nullptr);
    placeOrdering = placeMaker.genOrder(net, &m0, transOrdering.get());
  } else {
    placeOrdering = placeMaker.genOrder(net, &m0, nullptr);
    transOrdering = transMaker.genOrder(net, &m0, placeOrdering.get());
  }
  return true;
}

}  // namespace kelvor::ptnet
