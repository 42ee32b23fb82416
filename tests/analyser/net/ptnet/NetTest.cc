/*
 * Builds nets in code and checks their lookups, orderings, text listing, arc links, removal and
 * fatal errors. Nodes are added before arcs, because adding an arc resolves both of its ids at
 * once and ends the process if one is missing. The element lists keep the order of addition and
 * give each place its index, while separate maps answer searches by id and by name. Cases that end
 * the run are executed in child processes with standard output joined to the error stream.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "analyser/net/ptnet/PTNet.h"

using kelvor::ptnet::Place;
using kelvor::ptnet::PTArc;
using kelvor::ptnet::PTNet;
using kelvor::ptnet::TPArc;
using kelvor::ptnet::Trans;

namespace {

std::string listing(const PTNet& net) {
  std::ostringstream os;
  net.output(os);
  return os.str();
}

// Collects the keys of a half-open iterator range in the order of the range; equal iterators give
// an empty list.
template <class It>
std::vector<std::string> names(std::pair<It, It> range) {
  std::vector<std::string> result;
  for (It it = range.first; it != range.second; ++it) result.push_back(it->first);
  return result;
}

}  // namespace

TEST(Net, EmptyNetListing) {
  PTNet net("n");
  // The line breaks between the sections are written even when a section has no elements.
  EXPECT_EQ(listing(net), "(NrP: 0 NrTr: 0)\n\n\n\n\n\n\n");
  // 1.0 is what a net reports before a mass is set, so only massSet can tell a default from a mass
  // that was set to 1.0.
  EXPECT_EQ(net.getMass(), 1.0);
  EXPECT_FALSE(net.massSet());
  net.setMass(2.5);
  EXPECT_TRUE(net.massSet());
  EXPECT_EQ(net.getMass(), 2.5);
}

TEST(Net, ListingOfElementsAndArcTypeWords) {
  PTNet net("n");
  net.add(new Place("p", "P", 3, false, 0));
  net.add(new Trans("t", "T", "2*P", 0));
  net.add(new PTArc("a0", "p", "t", PTArc::ordinaryArc, 2));
  net.add(new PTArc("a1", "p", "t", PTArc::inhibitorArc, 5));
  net.add(new PTArc("a2", "p", "t", PTArc::readArc, 1));
  net.add(new PTArc("a3", "p", "t", PTArc::resetArc, 0));
  net.add(new PTArc("a4", "p", "t", PTArc::modifierArc, 0));
  net.add(new TPArc("b", "t", "p", 4));
  // Sections follow the order places, transitions, arcs out of places, arcs out of transitions,
  // each closed by a blank line. Weights are written for reset and modifier arcs too, and the
  // modifier type is listed under the word "unknown".
  EXPECT_EQ(listing(net),
            "(NrP: 1 NrTr: 1)\n\n"
            "\\place{p}{\\name{P} \\init{3}}\n\n"
            "\\transition{t}{\\name{T} \\function{2*P}}\n\n"
            "\\arc{a0}{\\from{p} \\to{t} \\weight{2} \\type{ordinary}}\n"
            "\\arc{a1}{\\from{p} \\to{t} \\weight{5} \\type{inhibitor}}\n"
            "\\arc{a2}{\\from{p} \\to{t} \\weight{1} \\type{readarc}}\n"
            "\\arc{a3}{\\from{p} \\to{t} \\weight{0} \\type{resetarc}}\n"
            "\\arc{a4}{\\from{p} \\to{t} \\weight{0} \\type{unknown}}\n\n"
            "\\arc{b}{\\from{t} \\to{p} \\weight{4}}\n\n\n");
  std::ostringstream info;
  net.findPlaceById("p")->infoOutput(info);
  // The blank is inserted while the argument is evaluated, so it lands between the two outputs. A
  // transition's nameOutput writes the name without the id, whereas infoOutput of a place writes
  // both.
  net.findTransById("t")->nameOutput(info << " ");
  EXPECT_EQ(info.str(), "P (p) T");
}

TEST(Net, DuplicateKeysKeepBothInListsAndTheLastInMaps) {
  PTNet net("n");
  // The raw pointers are kept so that the two places of the same name can be told apart by
  // identity.
  auto* first = new Place("p1", "same", 0, false, 0);
  auto* second = new Place("p2", "same", 0, false, 0);
  net.add(first);
  net.add(second);
  ASSERT_EQ(net.getNrPlaces(), 2u);
  EXPECT_EQ(first->getIdx(), 0u);
  EXPECT_EQ(second->getIdx(), 1u);
  // The later place takes over the entry for the shared name, but the first one stays reachable by
  // its own id. Transitions are stricter: a repeated name there ends the run.
  EXPECT_EQ(net.findPlaceByName("same"), second);
  EXPECT_EQ(net.findPlaceById("p1"), first);
  EXPECT_EQ(net.findPlaceByName("other"), nullptr);
  EXPECT_EQ(first->getNet(), &net);
}

TEST(Net, ArcListsAreNullWhenEmptyAndKeepOrder) {
  PTNet net("n");
  net.add(new Place("p", "p", 0, false, 0));
  net.add(new Trans("t", "t", "", 0));
  net.add(new Trans("u", "u", "", 0));
  const Place* p = net.findPlaceById("p");
  const Trans* t = net.findTransById("t");
  const Trans* u = net.findTransById("u");
  // A node without arcs yields a null list, not an empty one, so callers must test the pointer
  // before walking it. The counting method copes with that itself and returns 0.
  EXPECT_EQ(net.getPreArcs(t), nullptr);
  EXPECT_EQ(net.getNrPreArcs(t), 0u);
  EXPECT_EQ(net.getPostArcs(p), nullptr);
  EXPECT_EQ(net.getPreArcs(p), nullptr);
  EXPECT_EQ(net.getPostArcs(t), nullptr);

  auto* a = new PTArc("a", "p", "t", PTArc::readArc, 1);
  auto* b = new PTArc("b", "p", "t", PTArc::ordinaryArc, 1);
  auto* c = new TPArc("c", "u", "p", 1);
  net.add(a);
  net.add(b);
  net.add(c);
  ASSERT_NE(net.getPreArcs(t), nullptr);
  // Read and ordinary arcs share one list, and the input list of t and the output list of p hold
  // the very same arc objects in order of addition.
  EXPECT_EQ(*net.getPreArcs(t), (std::vector<PTArc*>{a, b}));
  EXPECT_EQ(*net.getPostArcs(p), (std::vector<PTArc*>{a, b}));
  EXPECT_EQ(*net.getPreArcs(p), (std::vector<TPArc*>{c}));
  EXPECT_EQ(*net.getPostArcs(u), (std::vector<TPArc*>{c}));
  EXPECT_EQ(net.getNrPostArcs(p), 2u);
  EXPECT_EQ(a->getPlace(), p);
  EXPECT_EQ(a->getTrans(), t);
  // The template argument selects the end of the arc by node type, whichever direction the arc
  // has.
  EXPECT_EQ(a->get<Place>(), p);
  EXPECT_EQ(c->get<Trans>(), u);
  // Neighbours are counted once and in both directions: p has two arcs to t and one from u, which
  // makes two transitions. For t the same two arcs lead to a single place.
  EXPECT_EQ(net.getSetOfPlTrans(p).size(), 2u);
  EXPECT_EQ(net.getSetOfTrPlaces(t).size(), 1u);
}

TEST(Net, PrefixSearchIsByName) {
  PTNet net("n");
  // The names go in unsorted, while the results come back in character order, where the digit in
  // "t1" sorts before the underscore in "t_2". An empty prefix matches every name.
  for (const char* n : {"u", "t_2", "s", "t1", "t"}) net.add(new Trans(n, n, "", 0));
  EXPECT_EQ(names(net.findTransStartingWith("t")), (std::vector<std::string>{"t", "t1", "t_2"}));
  EXPECT_EQ(names(net.findTransStartingWith("")), (std::vector<std::string>{"s", "t", "t1", "t_2", "u"}));
  EXPECT_TRUE(names(net.findTransStartingWith("v")).empty());
  // The id starts with p and the name with a, so finding this place under "a" shows that the name
  // is what is searched.
  net.add(new Place("p", "ab", 0, false, 1));
  EXPECT_EQ(names(net.findPlacesStartingWith("a")), (std::vector<std::string>{"ab"}));
}

TEST(Net, GeneratedIdsCountAcrossNets) {
  PTNet a("a");
  // The counter is shared by all nets and by the static call, so __0__ is right only while nothing
  // else in the process has drawn an id before this test.
  EXPECT_EQ(a.generateId(), "__0__");
  EXPECT_EQ(PTNet::generateId(), "__1__");
}

TEST(Net, RemovingAPlaceUnlinksItsArcsAndRenumbers) {
  PTNet net("n");
  net.add(new Place("p0", "p0", 0, false, 0));
  net.add(new Place("p1", "p1", 0, false, 0));
  net.add(new Place("p2", "p2", 0, false, 0));
  net.add(new Trans("t", "t", "", 0));
  net.add(new PTArc("a", "p1", "t", PTArc::ordinaryArc, 1));
  net.add(new PTArc("b", "p2", "t", PTArc::ordinaryArc, 1));
  net.add(new TPArc("c", "t", "p1", 1));
  Trans* t = net.findTransById("t");
  Place* p2 = net.findPlaceById("p2");

  // Taking out the middle place must also take out arcs a and c, close the gap in the numbering
  // and leave b alone.
  net.remove(net.findPlaceById("p1"));
  EXPECT_EQ(net.getNrPlaces(), 2u);
  EXPECT_EQ(net.findPlaceById("p1"), nullptr);
  EXPECT_EQ(net.findPTArcById("a"), nullptr);
  EXPECT_EQ(net.findTPArcById("c"), nullptr);
  EXPECT_EQ(net.getPTArcs().size(), 1u);
  EXPECT_TRUE(net.getTPArcs().empty());
  // Arc c was the only output of t, so the list goes back to null and does not stay behind empty.
  EXPECT_EQ(net.getPostArcs(t), nullptr);
  ASSERT_NE(net.getPreArcs(t), nullptr);
  EXPECT_EQ(net.getPreArcs(t)->front()->getId(), "b");
  // p2 moves from index 2 to 1, and its position in the place list has to agree with that index.
  EXPECT_EQ(p2->getIdx(), 1u);
  EXPECT_EQ(net.getPlaces()[1], p2);
  EXPECT_EQ(net.getNrPostArcs(p2), 1u);

  net.remove(t);
  EXPECT_EQ(net.getNrTrans(), 0u);
  EXPECT_TRUE(net.getPTArcs().empty());
  EXPECT_EQ(net.getPostArcs(p2), nullptr);
  // An element of another net is left alone.
  PTNet other("o");
  // It has the same id as a place still in the first net, so a removal that went by id would
  // wrongly shrink that net to one place.
  auto* stranger = new Place("p0", "p0", 0, false, 0);
  other.add(stranger);
  net.remove(stranger);
  EXPECT_EQ(net.getNrPlaces(), 2u);
  EXPECT_EQ(other.getNrPlaces(), 1u);
}

// The death tests send standard output to the error stream, where the
// expectations can see what the net writes before it ends the run.
TEST(NetDeathTest, SecondTransitionOfANameEndsTheRun) {
  // The ids t1 and t2 differ, so the clash is over the name alone. The name t is printed directly
  // in front of the message with no separator, which gives "ttransition".
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        PTNet net("n");
        net.add(new Trans("t1", "t", "", 0));
        net.add(new Trans("t2", "t", "", 0));
      },
      testing::ExitedWithCode(1), "^ttransition exists!$");
}

TEST(NetDeathTest, ArcsToUnknownNodesEndTheRun) {
  // Each caller passes one faulty addition, and this helper supplies a net in which only p and t
  // exist. It is called inside EXPECT_EXIT, so standard output is redirected in the child process
  // alone.
  auto run = [](auto addArc) {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    PTNet net("n");
    net.add(new Place("p", "p", 0, false, 0));
    net.add(new Trans("t", "t", "", 0));
    addArc(net);
  };
  // One end of each arc is valid, so the message shows which end was looked up in vain. It starts
  // with the missing id, here q, directly followed by the text.
  EXPECT_EXIT(run([](PTNet& n) { n.add(new PTArc("a", "q", "t", PTArc::ordinaryArc, 1)); }), testing::ExitedWithCode(1),
              "^qplace not found!\n$");
  EXPECT_EXIT(run([](PTNet& n) { n.add(new PTArc("a", "p", "u", PTArc::ordinaryArc, 1)); }), testing::ExitedWithCode(1),
              "^utransition not found!\n$");
  // Transition-to-place arcs are checked at both ends as well.
  EXPECT_EXIT(run([](PTNet& n) { n.add(new TPArc("a", "t", "q", 1)); }), testing::ExitedWithCode(1),
              "^qplace not found!\n$");
  EXPECT_EXIT(run([](PTNet& n) { n.add(new TPArc("a", "u", "p", 1)); }), testing::ExitedWithCode(1),
              "^utransition not found!\n$");
}
