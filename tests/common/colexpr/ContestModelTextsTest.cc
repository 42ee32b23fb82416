// Every colour expression of the coloured contest models, as the PNML
// reader gives them, parses and reads back from its text form.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/andl/Net.h"
#include "common/andl/simple_net_builder.h"
#include "common/colexpr/Parser.h"
#include "common/pnml/parser.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

TEST(ColexprContestModels, EveryColourExpressionParses) {
  const fs::path shared = kelvor::test::sharedDir();
  // A missing shared directory skips the test, but a directory that holds no matching model fails
  // it further down, so a wrong layout is not mistaken for success.
  if (shared.empty()) GTEST_SKIP() << "no shared contest models";
  std::vector<fs::path> models;
  for (const auto& entry : fs::directory_iterator(shared / "mcc")) {
    const std::string name = entry.path().filename().string();
    if (name.find("-COL-") != std::string::npos && fs::exists(entry.path() / "model.pnml"))
      models.push_back(entry.path() / "model.pnml");
  }
  // Directory iteration has no specified order; sorting makes the models run, and their failures
  // appear, in the same order on each machine.
  std::sort(models.begin(), models.end());
  ASSERT_FALSE(models.empty());

  vesk::colexpr::col_expr_parser parse;
  for (const fs::path& file : models) {
    SCOPED_TRACE(file.parent_path().filename().string());
    vesk::andl::simple_net_builder b;
    // The reader's console output is swallowed here. The capture has to be ended before the next
    // model starts one, since googletest allows a single stdout capture at a time.
    testing::internal::CaptureStdout();
    vesk::pnml::parser(b).parse(file.string());
    testing::internal::GetCapturedStdout();
    const auto net = b.get();

    std::vector<std::string> texts;
    for (const auto& c : net->colorsets_) texts.push_back(c->definition_);
    for (const auto& p : net->places_) texts.push_back(p->marking_);
    for (const auto& t : net->transitions_) {
      // An empty guard is left out, whereas definitions and markings are collected even when empty
      // and must therefore parse.
      if (!t->guard_.empty()) texts.push_back(t->guard_);
      if (t->conditions_)
        for (const auto& c : *t->conditions_) texts.push_back(c->value_);
      if (t->updates_)
        for (const auto& u : *t->updates_) texts.push_back(u->value_);
    }
    ASSERT_FALSE(texts.empty());
    for (const std::string& text : texts) {
      // Catching per text lets the remaining texts of the model be tried after one fails to parse.
      try {
        const std::string printed = parse(text).toString();
        // The printed form is compared with its own reprint, not with the source text, so spacing
        // and brackets may differ from the model.
        EXPECT_EQ(parse(printed).toString(), printed) << text;
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
    }
  }
}

}  // namespace
