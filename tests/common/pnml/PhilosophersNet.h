// A place/transition PNML text of the dining philosophers with n seats, laid
// out like the contest's Philosophers-PT models (names, graphics, markings):
// 5n places, 5n transitions and 16n arcs.
#pragma once

#include <string>

namespace kelvor::test {

// Appends to one string in the order places, transitions, arcs. Seats count from 1, and with n = 0
// the page has a name but no nodes.
inline std::string philosophersPnml(int n) {
  std::string out =
      "<?xml version=\"1.0\"?>\n<pnml xmlns=\"http://www.pnml.org/version-2009/grammar/pnml\">\n"
      "  <net id=\"Philosophers-PT-" +
      std::to_string(n) +
      "\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\">\n    <page id=\"page0\">\n"
      "      <name>\n        <text>DefaultPage</text>\n      </name>\n";
  auto name = [](const std::string& id) {
    return "        <name>\n          <graphics>\n            <offset x=\"0\" y=\"0\"/>\n          </graphics>\n"
           "          <text>" +
           id + "</text>\n        </name>\n";
  };
  // An unmarked place gets no initialMarking element at all, so the reader has to supply the zero
  // itself.
  auto place = [&](const std::string& id, bool marked) {
    out += "      <place id=\"" + id + "\">\n" + name(id) +
           "        <graphics>\n          <position x=\"100\" y=\"100\"/>\n        </graphics>\n";
    if (marked) {
      out +=
          "        <initialMarking>\n          <graphics>\n            <offset x=\"0\" y=\"0\"/>\n"
          "          </graphics>\n          <text>1</text>\n        </initialMarking>\n";
    }
    out += "      </place>\n";
  };
  auto transition = [&](const std::string& id) {
    out += "      <transition id=\"" + id + "\">\n" + name(id) +
           "        <graphics>\n          <position x=\"100\" y=\"100\"/>\n        </graphics>\n      </transition>\n";
  };
  // One running number for the whole net keeps the arc ids distinct; with n = 1000 they run from
  // a0 to a15999.
  int arcs = 0;
  auto arc = [&](const std::string& from, const std::string& to) {
    out += "      <arc id=\"a" + std::to_string(arcs++) + "\" source=\"" + from + "\" target=\"" + to +
           "\">\n        <inscription>\n          <text>1</text>\n        </inscription>\n      </arc>\n";
  };
  auto id = [](const char* kind, int i) { return std::string(kind) + "_" + std::to_string(i); };
  for (int i = 1; i <= n; ++i) {
    place(id("Think", i), true);
    place(id("Fork", i), true);
    place(id("Catch1", i), false);
    place(id("Catch2", i), false);
    place(id("Eat", i), false);
  }
  for (int i = 1; i <= n; ++i) {
    for (const char* t : {"FF1a", "FF1b", "FF2a", "FF2b", "End"}) transition(id(t, i));
  }
  for (int i = 1; i <= n; ++i) {
    // The right-hand fork, with the last seat reaching round to the first: for n = 5, seat 4 gets
    // Fork_5 and seat 5 gets Fork_1.
    const std::string next = id("Fork", i % n + 1);
    // Two ways to eat: FF1a takes the own fork first and FF2a the next one, while FF1b and FF2b
    // take them the other way round. These four have three arcs each and End has four, as it gives
    // back the seat's Think token and both forks. That makes 16 per seat.
    arc(id("Think", i), id("FF1a", i));
    arc(id("Fork", i), id("FF1a", i));
    arc(id("FF1a", i), id("Catch1", i));
    arc(id("Think", i), id("FF1b", i));
    arc(next, id("FF1b", i));
    arc(id("FF1b", i), id("Catch2", i));
    arc(id("Catch1", i), id("FF2a", i));
    arc(next, id("FF2a", i));
    arc(id("FF2a", i), id("Eat", i));
    arc(id("Catch2", i), id("FF2b", i));
    arc(id("Fork", i), id("FF2b", i));
    arc(id("FF2b", i), id("Eat", i));
    arc(id("Eat", i), id("End", i));
    arc(id("End", i), id("Think", i));
    arc(id("End", i), id("Fork", i));
    arc(id("End", i), next);
  }
  out += "    </page>\n  </net>\n</pnml>\n";
  return out;
}

}  // namespace kelvor::test
