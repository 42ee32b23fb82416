// The declarations of every coloured contest model register: colour sets of
// every kind, enumerations whose elements are keywords of the colour
// language, a colour set named like one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/andl/reader/reader.h"
#include "common/unfolding/NetDeclarations.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct Declared {
  vesk::functions::FunctionRegistry registry;
  vesk::functions::SIMFunctionBuilder functionBuilder{registry};
  vesk::functions::BisonFunctionParser functionParser{functionBuilder};
  vesk::colexpr::builder exprBuilder;
  vesk::colexpr::parser exprParser{exprBuilder};
  vesk::colexpr::environment env;
  vesk::andl::simple_net_builder out;
  std::shared_ptr<vesk::andl::Net> net;

  explicit Declared(const fs::path& model) {
    vesk::andl::reader read;
    testing::internal::CaptureStdout();
    const bool ok = read(model.string());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ok) << model;
    net = read.get();
    vesk::unfolding::registerDeclarations(vesk::unfolding::DeclarationContext{
        *net, out, registry, functionBuilder, functionParser, exprParser, exprBuilder, env});
  }
};

fs::path model(const std::string& name) { return kelvor::test::sharedDir() / "mcc" / name / "model.pnml"; }

TEST(ContestDeclarations, EveryColouredModelRegistersItsColoursetsAndVariables) {
  if (kelvor::test::sharedDir().empty()) GTEST_SKIP() << "no shared contest models";
  unsigned models = 0;
  for (const auto& entry : fs::directory_iterator(kelvor::test::sharedDir() / "mcc")) {
    const std::string name = entry.path().filename().string();
    if (name.find("-COL-") == std::string::npos || !fs::exists(entry.path() / "model.pnml")) continue;
    ++models;
    Declared d(entry.path() / "model.pnml");
    for (const auto& cs : d.net->colorsets_) {
      EXPECT_NE(d.env.lookUpColorset(cs->name_).type, vesk::colexpr::element_descriptor::UNSPECIFIED)
          << name << " " << cs->name_;
    }
    for (const auto& v : d.net->variables_) EXPECT_TRUE(d.env.isVariable(v->name_)) << name << " " << v->name_;
  }
  EXPECT_GT(models, 0U);
}

TEST(ContestDeclarations, NamesAreLookedUpNotParsed) {
  if (kelvor::test::sharedDir().empty() || !fs::exists(model("Peterson-COL-2")) ||
      !fs::exists(model("Referendum-COL-0010")))
    GTEST_SKIP() << "no Peterson-COL-2 or Referendum-COL-0010";
  // The elements false and true are keywords (0 and 1) of the colour
  // language; their numbers agree only by their order.
  Declared peterson(model("Peterson-COL-2"));
  const vesk::ds::IntSet& b = peterson.env.getIntColorset("bool");
  EXPECT_EQ(b.toString(), "{0,1}");
  EXPECT_EQ(b[0], "false");
  EXPECT_EQ(b[1], "true");
  EXPECT_EQ(peterson.env.lookUpColorset("proctour").toString(), "s<process,tour>");

  // A colour set named dot, a keyword of the colour language.
  Declared referendum(model("Referendum-COL-0010"));
  EXPECT_EQ(referendum.env.lookUpColorset("dot").type, vesk::colexpr::element_descriptor::SET);
  EXPECT_EQ(referendum.env.getIntColorset("Voters").size(), 10U);
  EXPECT_EQ(referendum.env.getVarColorsetName("varv"), "Voters");
}

}  // namespace
