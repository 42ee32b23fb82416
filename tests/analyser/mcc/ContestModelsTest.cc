/*
 * Runs contest models through the reader and the checker and compares the printed verdicts with
 * stored answers. For one model, agreeWithTheOracle builds a world from model.pnml; for each
 * examination it then parses the XML into a list of formulas and a list of ids, checks them, and
 * looks the ids up both in the report and in the oracle file. The two parameterised suites share
 * this template and the list of examinations, and differ in the world type and the models named.
 * When the shared data are absent, a test is skipped instead of failed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <vector>

#include "MccWorld.h"

using namespace kelvor::test;

namespace {

// id -> verdict of one oracle file; "?" entries are unknown and left out.
std::map<std::string, std::string> oracle(const std::filesystem::path& file) {
  std::map<std::string, std::string> out;
  std::ifstream in(file);
  std::string word, id, value;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    // A line needs at least three words to count, and words after the third are ignored. A file
    // that cannot be opened gives an empty map, and then no verdict is compared.
    if (!(words >> word >> id >> value) || word != "FORMULA" || value == "?") continue;
    out[id] = value;
  }
  return out;
}

std::map<std::string, std::string> answers(const std::string& report) {
  std::map<std::string, std::string> out;
  // The newline in front ties a match to the start of a line. The second group ends at the first
  // blank, so the techniques after a verdict are dropped; CANNOT_COMPUTE is taken as a verdict
  // like TRUE or 3.
  const std::regex line("\nFORMULA (\\S+) (\\S+)");
  for (auto it = std::sregex_iterator(report.begin(), report.end(), line); it != std::sregex_iterator(); ++it)
    out[(*it)[1].str()] = (*it)[2].str();
  return out;
}

using Exam = std::pair<const char*, const char*>;

// Every property of every examination answered, and answered as the
// contest's consensus.
template <class World>
void agreeWithTheOracle(const std::string& model, const std::vector<Exam>& exams) {
  const std::filesystem::path shared = sharedDir();
  // GTEST_SKIP returns from this helper alone, which is enough because the test bodies do nothing
  // after the call.
  if (shared.empty() || !std::filesystem::exists(shared / "mcc")) GTEST_SKIP() << "no shared contest models";
  const std::filesystem::path dir = shared / "mcc" / model;
  if (!std::filesystem::exists(dir / "model.pnml")) GTEST_SKIP() << "model " << model << " absent";
  // The driver's tables are far larger; the smallest preset thrashes on these.
  World w((dir / "model.pnml").string(), true, "2");
  for (const auto& [exam, key] : exams) {
    SCOPED_TRACE(model + " " + exam);
    typename World::Formulas formulas;
    IdList ids;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    w.mcc.parseMCCFile(w.net.get(), (dir / (std::string(exam) + ".xml")).string(), formulas, ids);
    std::string report;
    std::string err;
    try {
      report = w.check(formulas, ids);
    } catch (...) {
      // Both captures must be closed before the exception leaves: googletest allows one capture
      // per stream and aborts when the next one is opened.
      err = testing::internal::GetCapturedStderr();
      testing::internal::GetCapturedStdout();
      throw;
    }
    err = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(err.find("error, while parsing"), std::string::npos) << err;
    // The key picks the oracle file: Dekker-PT-010 with "RC" reads Dekker-PT-010-RC.out.
    const auto expected = oracle(shared / "mcc" / "oracle" / (model + "-" + key + ".out"));
    const auto got = answers(report);
    // Answers are keyed by id, so a missing line or a repeated id makes this count smaller than
    // the list of ids.
    EXPECT_EQ(got.size(), ids.size());
    for (const std::string& id : ids) {
      // An assertion, since got.at() below would throw for a missing id; it also ends the
      // remaining examinations of this model.
      ASSERT_TRUE(got.count(id)) << id;
      auto e = expected.find(id);
      // An id the oracle leaves open must still have an answer, but whichever it is passes.
      if (e != expected.end()) {
        EXPECT_EQ(got.at(id), e->second) << id;
      }
    }
  }
}

class ContestModel : public testing::TestWithParam<const char*> {};
class ZbddContestModel : public testing::TestWithParam<const char*> {};

}  // namespace

const std::vector<Exam> kAllExams = {{"ReachabilityCardinality", "RC"},
                                     {"ReachabilityFireability", "RF"},
                                     {"CTLCardinality", "CTLC"},
                                     {"CTLFireability", "CTLF"},
                                     {"UpperBounds", "UB"}};

// The place/transition models of the shared contest collection. Left out:
// Philosophers-PT-000010, whose diagram on the world's plain orders has more
// nodes than states (the driver's own orders answer it in a second).
TEST_P(ContestModel, AnswersAgreeWithTheOracle) { agreeWithTheOracle<MccWorld>(GetParam(), kAllExams); }

INSTANTIATE_TEST_SUITE_P(PT, ContestModel,
                         testing::Values("Angiogenesis-PT-01", "CircadianClock-PT-000001", "Dekker-PT-010",
                                         "ERK-PT-000001", "Eratosthenes-PT-010", "FMS-PT-00002", "FMS-PT-00005",
                                         "GPPP-PT-C0001N0000000001", "Kanban-PT-00005", "MAPK-PT-00008",
                                         "Peterson-PT-2", "Philosophers-PT-000005", "Railroad-PT-005",
                                         "Referendum-PT-0010", "SharedMemory-PT-000005", "SwimmingPool-PT-01",
                                         "TokenRing-PT-005"));

// The 1-safe ones on zero-suppressed diagrams.
TEST_P(ZbddContestModel, AnswersAgreeWithTheOracle) { agreeWithTheOracle<ZbddMccWorld>(GetParam(), kAllExams); }

INSTANTIATE_TEST_SUITE_P(Safe, ZbddContestModel,
                         testing::Values("Angiogenesis-PT-01", "CircadianClock-PT-000001", "Dekker-PT-010",
                                         "ERK-PT-000001", "Eratosthenes-PT-010", "Peterson-PT-2",
                                         "Philosophers-PT-000005", "Railroad-PT-005", "Referendum-PT-0010",
                                         "SharedMemory-PT-000005", "TokenRing-PT-005"));
