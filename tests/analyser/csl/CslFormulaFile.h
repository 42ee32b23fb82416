// The CSL formulas of a text, read as a formula file in the kit's folder.
#pragma once

#include <gtest/gtest.h>

#include <list>
#include <string>

#include "analyser/csl/CSLParser.h"
#include "analyser/ctmc/ChainNets.h"
#include "common/formula/ILFormula.h"

namespace kelvor::test {

inline std::list<kelvor::csl::CSLFormula<vesk::il::ILFormula>> readCslFormulas(ChainKit& kit,
                                                                               const std::string& text) {
  const std::string file = kit.dir.file("f.csl");
  writeFile(file, text);
  std::list<kelvor::csl::CSLFormula<vesk::il::ILFormula>> fs;
  kelvor::csl::CSLParser reader(&kit.parser);
  EXPECT_EQ(reader.parseCSLFile(file, fs), 0);
  return fs;
}

}  // namespace kelvor::test
