// State of the CTL reader over interval atoms, shared by its scanner, its
// grammar and its entry points. Process-wide: one parse at a time.
#pragma once

#include <list>
#include <string>

#include "analyser/ctl/CTLFormula.h"
#include "common/formula/ILFormula.h"
#include "common/formula/reader/ParseArena.h"

extern int ctl_il_LineNr;

namespace kelvor::ctl_il_impl {

using Formula = kelvor::ctl::CTLFormula<vesk::il::ILFormula>;

// Text of the token read last; empty at the end of the input.
extern std::string currentToken;
// Content of the quoted string being scanned.
extern std::string strBuf;
extern vesk::formula::ParseArena<std::string> texts;
extern vesk::formula::ParseArena<Formula> formulas;
extern vesk::formula::ParseFailure failure;
// The file being read; empty for a text given as string.
extern std::string inputName;
// The list that receives the formulas of the current parse.
extern std::list<Formula>* parsedFormulas;

// The value of the constant declaration being read.
struct ConstValue {
  enum Kind { INTEGER = 0, DOUBLE = 1, STRING = 2 };
  Kind kind = INTEGER;
  bool given = false;
  int intValue = 0;
  double doubleValue = 0;
  std::string stringValue;
};
extern ConstValue constValue;

const char* keepText(const std::string& text);

// A scan buffer over a copy of text, made the scanner's input.
void prepareStringParse(const char* text);
// Releases the buffer of prepareStringParse, if any.
void finishStringParse();
// Returns the scanner to its initial state and frees its buffers.
void resetScanner();

// The text raised for a syntax error and for values the reader refuses.
std::string parseErrorText();

}  // namespace kelvor::ctl_il_impl

int ctl_il_lex();
int ctl_il_parse();
// The grammar's error report; message is plain text, not a format.
void ctl_il_error(const char* message);
// The scanner's error report, printf style; records a ParseExc.
void ctl_il_lexerr(const char* format, ...) __attribute__((format(printf, 1, 2)));
