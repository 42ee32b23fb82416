// State of the CTL reader over interval atoms, shared by its scanner, its
// grammar and its entry points.
#pragma once

#include <string>

#include "analyser/ctl/CTLFormula.h"
#include "common/formula/ILFormula.h"
#include "common/formula/reader/ReaderState.h"

namespace kelvor::ctl_il_impl {

using Formula = kelvor::ctl::CTLFormula<vesk::il::ILFormula>;

// The value of the constant declaration being read.
struct ConstValue {
  enum Kind { INTEGER = 0, DOUBLE = 1, STRING = 2 };
  Kind kind = INTEGER;
  bool given = false;
  int intValue = 0;
  double doubleValue = 0;
  std::string stringValue;
};

class State : public vesk::formula::ReaderState<Formula> {
 public:
  // The driver names the file, not the line.
  State() : ReaderState(true) {}
  void clear() override {
    ReaderState::clear();
    constValue = ConstValue();
  }

  ConstValue constValue;
};

extern State reader;

// The scanner's and the grammar's functions for the entry points.
extern const vesk::formula::GeneratedReader generated;

// The text raised for a syntax error and for values the reader refuses;
// note goes before the line end.
std::string parseErrorText(const std::string& note = "");

}  // namespace kelvor::ctl_il_impl

int ctl_il_lex();
int ctl_il_parse();
// The grammar's error report; message is plain text, not a format.
void ctl_il_error(const char* message);
// The scanner's error report, printf style; records a ParseExc.
void ctl_il_lexerr(const char* format, ...) __attribute__((format(printf, 1, 2)));
