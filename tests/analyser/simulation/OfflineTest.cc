// Replay of recorded runs: the trace files of the edge cases, stepped as a
// simulator, and the errors of files that cannot be replayed.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "analyser/simulation/Offline.h"
#include "analyser/simulation/SimKit.h"
#include "common/exc/Exc.h"

namespace kelvor::test {
namespace {

using Replay = kelvor::simulation::Simulation<kelvor::simulation::Offline>;
// No trace below has a column for C, so its 9 must survive each step: a place without a column
// keeps its initial marking. Indices follow the declaration, A = 0, B = 1, C = 2.
const char* const kNet = "spn [abc] { places: A = 1; B = 2; C = 9; transitions: t : [A >= 1] : [A - 1] : 1; }";
// The time expected once a run has no further row; in the cases it comes together with ended =
// true.
constexpr double kNever = 4294967295.0;

// The model is built from kit, so kit must stay declared before it. The trace lies in the kit's
// directory, and a Replay made from these options must not outlive this object.
struct ReplayKit {
  ChainKit kit{kNet};
  std::unique_ptr<kelvor::ctmc::MarkovModel> model = kit.model();
  SimOptionSet options;
  ReplayKit(const std::string& text, const std::string& separator) {
    const std::string file = kit.dir.file("trace.csv");
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // replay opens the file.
    std::ofstream(file) << text;
    options.set(1, 10, "");
    options.inputFile.setValue(file);
    options.separator.setValue(separator);
  }
};

// The expected outcome of one next(restart) call. The counts belong to the row just reached, but
// time is that of the row after it: with rows at 0 and 1.5, the first step shows the marking of
// row 0 and time 1.5.
struct Step {
  bool restart;
  unsigned a, b, c;
  double time;
  bool ended;
};

// next(true) goes to the first row of the following run, next(false) one row on. Rows skipped by a
// restart leave no mark: in the last case the row "1,3" is passed over, so A stays 1 and never
// shows 3.
TEST(Replay, StepsThroughTheRecordedRuns) {
  struct Case {
    const char* name;
    const char* text;
    const char* separator;
    std::vector<Step> steps;
  } const cases[] = {
      {"a column naming no place is read and ignored",
       "Time,A,X,B\n0,3,7,4\n1.5,0,8,5\n",
       ",",
       {{true, 3, 4, 9, 1.5, false}, {false, 0, 5, 9, kNever, true}}},
      {"empty cells take no position", "Time,,A\n0,,5\n2,,6\n", ",", {{true, 5, 2, 9, 2, false}}},
      {"a run of one row is over at once", "Time,A\n0,4\n", ",", {{true, 4, 2, 9, kNever, true}}},
      {"a restart in a run skips the rest of it",
       "Time,A\n0,1\n1,2\n2,3\n\n0,7\n5,8\n",
       ",",
       {{true, 1, 2, 9, 1, false}, {true, 7, 2, 9, 5, false}, {false, 8, 2, 9, kNever, true}}},
      {"a finished run stays finished until a restart",
       "Time,A\n0,1\n1,2\n",
       ",",
       {{true, 1, 2, 9, 1, false}, {false, 2, 2, 9, kNever, true}, {false, 2, 2, 9, kNever, true}}},
      {"the last row needs no line end",
       "Time,B\n0,1\n3,6",
       ",",
       {{true, 1, 1, 9, 3, false}, {false, 1, 6, 9, kNever, true}}},
      {"fractional counts are cut", "Time,A\n0,2.9\n1,0\n", ",", {{true, 2, 2, 9, 1, false}}},
      {"semicolons with their separator", "time;A;B\n0;3;4\n1;5;6\n", ";", {{true, 3, 4, 9, 1, false}}},
      {"runs after empty and repeated header lines, carriage returns stripped",
       "Time,A\r\n0,1\r\n1,2\r\n\r\nTime,A\r\n0,5\r\n4,6\r\n",
       ",",
       {{true, 1, 2, 9, 1, false}, {false, 2, 2, 9, kNever, true}, {true, 5, 2, 9, 4, false}}},
      {"restarts past the last run keep its last marking",
       "Time,A\n0,1\n1,3\n",
       ",",
       {{true, 1, 2, 9, 1, false}, {true, 1, 2, 9, kNever, true}, {true, 1, 2, 9, kNever, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplayKit r(c.text, c.separator);
    // Each case has its own replay, but the steps of a case share it, so every expectation depends
    // on the calls before it.
    Replay replay(*r.model, r.options.record);
    for (size_t k = 0; k < c.steps.size(); ++k) {
      const Step& s = c.steps[k];
      const auto& record = replay.next(s.restart);
      EXPECT_EQ(record.marking->get(0), s.a) << "step " << k;
      EXPECT_EQ(record.marking->get(1), s.b) << "step " << k;
      EXPECT_EQ(record.marking->get(2), s.c) << "step " << k;
      EXPECT_EQ(record.time, s.time) << "step " << k;
      EXPECT_EQ(record.ended, s.ended) << "step " << k;
      // A trace holds markings, not the transition that led to them, so none is ever reported.
      EXPECT_EQ(record.transition, -1);
    }
  }
}

// Keys are column positions counted after the time column, values are place indices. X has no
// entry but still uses up position 1, which leaves B at 2; otherwise B would take its counts from
// X's cells.
TEST(Replay, HeaderColumnsMapOnlyPlaces) {
  ReplayKit r("Time,A,X,B\n0,1,2,3\n", ",");
  Replay replay(*r.model, r.options.record);
  const auto& columns = replay.getStepAlgorithm().getColumns();
  EXPECT_EQ(columns, (std::map<uint32_t, uint32_t>{{0, 0}, {2, 1}}));
}

TEST(Replay, RefusesFilesItCannotRead) {
  struct Case {
    const char* name;
    const char* text;  // null: no file at all
    const char* separator;
    // Only a part of the error text, since the file errors go on after the colon.
    const char* message;
  } const cases[] = {
      {"no file", nullptr, ",", "Could not open the file: "},
      {"an empty file", "", ",", "Could not read the file: "},
      {"capitals", "TIME,A\n0,1\n", ",", "Could not find first column >Time< \n"},
      {"a single letter", "T,A\n0,1\n", ",", "Could not find first column >Time< \n"},
      {"a leading blank", " Time,A\n0,1\n", ",", "Could not find first column >Time< \n"},
      {"semicolons read with commas", "Time;A\n0;1\n", ",", "Could not find first column >Time< \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A std::string must not be built from a null pointer, so the case without a file writes an
    // empty trace and is then pointed at a name that doesn't exist.
    ReplayKit r(c.text != nullptr ? c.text : "", c.separator);
    if (c.text == nullptr) r.options.inputFile.setValue(r.kit.dir.file("missing.csv"));
    // Stands outside the try block: construction has to succeed even for a bad file, and the error
    // is expected from the first next(true).
    Replay replay(*r.model, r.options.record);
    try {
      replay.next(true);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const vesk::exc::Exc& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(Replay, AWholeSimulationIsNotImplemented) {
  // The trace is a valid one, so the error can't come from reading the file.
  ReplayKit r("Time,A\n0,1\n", ",");
  Replay replay(*r.model, r.options.record);
  try {
    replay.start();
    ADD_FAILURE() << "no error";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_NE(std::string(e.what()).find("not implemented"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace kelvor::test
