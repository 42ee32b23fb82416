// State of the interval state-formula reader, shared by its scanner, its
// grammar and its entry points.
#pragma once

#include "common/formula/ILFormula.h"
#include "common/formula/reader/ReaderState.h"

namespace vesk::il_parse_impl {

class State : public vesk::formula::ReaderState<vesk::il::ILFormula> {
 public:
  State() : ReaderState(true) {}
  // The text is part of another file, whose reader names the line: every
  // failure raises, without a line of its own.
  bool embedded = false;

 protected:
  bool placesActionFailures() const override { return !embedded; }
};

extern State reader;

// The scanner's and the grammar's functions for the entry points.
extern const vesk::formula::GeneratedReader generated;

}  // namespace vesk::il_parse_impl

int il_lex();
int il_parse();
// The grammar's error report; message is plain text, not a format.
void il_error(const char* message);
// The scanner's error report, printf style; records a ParseExc.
void il_lexerr(const char* format, ...) __attribute__((format(printf, 1, 2)));
