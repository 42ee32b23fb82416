// State of the CTL reader over boolean atoms, shared by its scanner, its
// grammar and its entry points.
#pragma once

#include "analyser/ctl/CTLFormula.h"
#include "common/formula/BLFormula.h"
#include "common/formula/reader/ReaderState.h"

namespace kelvor::ctl_bl_impl {

using Formula = kelvor::ctl::CTLFormula<vesk::bl::BLFormula>;

// The boolean atoms of the formula being read beside the formulas.
class State : public vesk::formula::ReaderState<Formula> {
 public:
  // The driver names the file, not the line.
  State() : ReaderState(true) {}
  void clear() override {
    ReaderState::clear();
    atoms.clear();
  }

  vesk::formula::ParseArena<vesk::bl::BLFormula> atoms;
};

extern State reader;

// The scanner's and the grammar's functions for the entry points.
extern const vesk::formula::GeneratedReader generated;

}  // namespace kelvor::ctl_bl_impl

int ctl_bl_lex();
int ctl_bl_parse();
// The grammar's error report; message is plain text, not a format.
void ctl_bl_error(const char* message);
// The scanner's error report, printf style; records a ParseExc.
void ctl_bl_lexerr(const char* format, ...) __attribute__((format(printf, 1, 2)));
