#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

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
    if (!(words >> word >> id >> value) || word != "FORMULA" || value == "?") continue;
    out[id] = value;
  }
  return out;
}

std::map<std::string, std::string> answers(const std::string& report) {
  std::map<std::string, std::string> out;
  const std::regex line("\nFORMULA (\\S+) (\\S+)");
  for (auto it = std::sregex_iterator(report.begin(), report.end(), line); it != std::sregex_iterator(); ++it)
    out[(*it)[1].str()] = (*it)[2].str();
  return out;
}

class ContestModel : public testing::TestWithParam<const char*> {};

}  // namespace

// Small models of the shared contest collection: every property of every
// examination answered, and answered as the contest's consensus.
TEST_P(ContestModel, AnswersAgreeWithTheOracle) {
  const std::filesystem::path shared = sharedDir();
  if (shared.empty() || !std::filesystem::exists(shared / "mcc")) GTEST_SKIP() << "no shared contest models";
  const std::string model = GetParam();
  const std::filesystem::path dir = shared / "mcc" / model;
  if (!std::filesystem::exists(dir / "model.pnml")) GTEST_SKIP() << "model " << model << " absent";
  MccWorld w((dir / "model.pnml").string(), true);
  const std::pair<const char*, const char*> exams[] = {{"ReachabilityCardinality", "RC"},
                                                       {"ReachabilityFireability", "RF"},
                                                       {"CTLCardinality", "CTLC"},
                                                       {"CTLFireability", "CTLF"},
                                                       {"UpperBounds", "UB"}};
  for (const auto& [exam, key] : exams) {
    SCOPED_TRACE(model + " " + exam);
    FormulaList formulas;
    IdList ids;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    w.mcc.parseMCCFile(w.net.get(), (dir / (std::string(exam) + ".xml")).string(), formulas, ids);
    std::string report;
    std::string err;
    try {
      report = w.check(formulas, ids);
    } catch (...) {
      err = testing::internal::GetCapturedStderr();
      testing::internal::GetCapturedStdout();
      throw;
    }
    err = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(err.find("error, while parsing"), std::string::npos) << err;
    const auto expected = oracle(shared / "mcc" / "oracle" / (model + "-" + key + ".out"));
    const auto got = answers(report);
    EXPECT_EQ(got.size(), ids.size());
    for (const std::string& id : ids) {
      ASSERT_TRUE(got.count(id)) << id;
      auto e = expected.find(id);
      if (e != expected.end()) EXPECT_EQ(got.at(id), e->second) << id;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Small, ContestModel,
                         testing::Values("Eratosthenes-PT-010", "ERK-PT-000001", "Angiogenesis-PT-01",
                                         "CircadianClock-PT-000001", "Philosophers-PT-000005", "FMS-PT-00002"));
