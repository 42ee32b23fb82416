// What the tests of the temporal logics share: a formula's text, label and
// operands, interval atoms, the functions formulas are built over, and a
// reader of texts written to files.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <list>
#include <regex>
#include <string>
#include <utility>

#include "common/exc/Exc.h"
#include "common/formula/ILFormula.h"
#include "common/formula/Operands.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "support/TempDir.h"

namespace kelvor::test {

template <class F>
std::string str(const F& f) {
  return f.getRep()->toString();
}
template <class F>
const typename F::LabelType& label(const F& f) {
  return static_cast<const typename F::LabelType&>(*f.getRep()->getLabel());
}
using vesk::formula::downOf;
using vesk::formula::rightOf;

// The atom lo <= p < hi.
template <class F>
F intervalAtom(const std::string& p, uint32_t lo, uint32_t hi) {
  return F::create(vesk::il::ILFormula::createVarIn(p, lo, hi));
}

// A regular expression that matches s and nothing else.
inline std::string quoted(const std::string& s) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(s, special, R"(\$&)");
}

struct Functions {
  vesk::functions::FunctionRegistry registry;
  vesk::functions::SIMFunctionBuilder builder{registry};
  vesk::functions::Function* var(const std::string& name) { return builder.createVariable(name, false); }
  vesk::functions::Function* num(double v) { return builder.createConstantFunction(v); }
};

// Reads texts of one logic: each is written to a file of its own, named
// with Files::kSuffix, which Files::read(parser, path, formulas) reads.
template <class F, class Files>
struct FormulaReader : Functions {
  vesk::functions::BisonFunctionParser parser{builder};
  TempDir dir;
  int files = 0;

  std::string write(const std::string& text) {
    const std::string path = dir.file("f" + std::to_string(files++) + Files::kSuffix);
    writeFile(path, text);
    return path;
  }
  std::list<F> read(const std::string& text) {
    std::list<F> formulas;
    EXPECT_EQ(Files::read(parser, write(text), formulas), 0);
    return formulas;
  }
  F first(const std::string& text) {
    std::list<F> formulas = read(text);
    EXPECT_EQ(formulas.size(), 1u);
    return formulas.front();
  }
  // For death tests: what the reader writes on standard output goes to the
  // error stream, which the test matches.
  void readMerged(const std::string& text) {
    dup2(2, 1);
    read(text);
  }
  // The message of the syntax error the text raises; the reader's callers
  // report it with the file.
  static std::string syntaxError(const std::string& text) {
    try {
      FormulaReader().read(text);
    } catch (const vesk::exc::ParseExc& e) {
      return e.getMsg();
    }
    ADD_FAILURE() << "no syntax error";
    return "";
  }
};

// A bound without a usable value is refused on its line, whichever end of
// an interval it is, in the CSL and the LTL reader alike ("CSL", "LTL"
// start their messages); the parser keeps no value of the failed rule, so
// the sanitizer build sees a bound that is not released.
template <class Reader>
void expectUnusableBoundsRefused(const std::string& logic) {
  const char* texts[] = {
      "P >= 0/0 [ F p1 > 0 ]",
      "P [ 0/0, 1 ] [ F p1 > 0 ]",
      "P [ 0.1, 0/0 ] [ F p1 > 0 ]",
      "P [ 1/0, 0/0 ] [ F p1 > 0 ]",
      "S >= 1/0 [ p1 > 0 ]",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(std::regex_search(Reader::syntaxError(text),
                                  std::regex("^the bound [^\n]* is (not a number|infinite)\n" + logic +
                                             " parse error on the line 1 near < ")));
  }
}

// A probability bound outside [0, 1], of either end of an interval, is
// refused on its line in the CSL and the LTL reader alike; the bounds 0 and
// 1 themselves are read.
template <class Reader>
void expectProbabilitiesOutsideTheUnitIntervalRefused(const std::string& logic) {
  const std::pair<const char*, int> refused[] = {
      {"P > 1.5 [ F p1 > 0 ]", 1},
      {"\nP >= 0 - 0.25 [ F p1 > 0 ]", 2},
      {"P [ 0.2, 3/2 ] [ F p1 > 0 ]", 1},
      {"P [ 0 - 1, 0.5 ] [ F p1 > 0 ]", 1},
      {"S < 2 [ p1 > 0 ]", 1},
  };
  for (const auto& [text, line] : refused) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(std::regex_search(Reader::syntaxError(text),
                                  std::regex("^the probability bound [^\n]* lies outside \\[0,1\\]\n" + logic +
                                             " parse error on the line " + std::to_string(line) + " near < ")));
  }
  Reader r;
  EXPECT_EQ(r.read("P >= 1 [ F p1 > 0 ]; P <= 0 [ F p1 > 0 ]; P [ 0, 1 ] [ F p1 > 0 ]; S > 0.5 [ p1 > 0 ]").size(), 4u);
}

}  // namespace kelvor::test
