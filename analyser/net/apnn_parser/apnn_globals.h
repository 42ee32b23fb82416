// Process-wide state of the APNN scanner and grammar; one file at a time.
// The scanner and grammar symbols carry the apnn_ prefix so they never meet
// those of the other generated readers in one program.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "analyser/net/ptnet/PTNetFwd.h"

namespace vesk::functions {
class AbstractFunctionBuilder;
class FunctionParser;
}  // namespace vesk::functions

extern FILE* apnn_in;
extern int apnn_LineNr;
extern std::string apnn_last_token;  // text of the token read last

int apnn_parse();
int apnn_lex();
int apnn_lex_destroy();
// Report the formatted message, then the position, and end the run with status 1.
[[noreturn]] void apnn_error(const char* format, ...);
[[noreturn]] void apnn_lexerr(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace kelvor::net::apnn {

// The text of an IDENT or CHUNK and the line it was read on.
struct Token {
  std::string text;
  int line;
};

// Attributes of the element being read, reset at the start of each element.
struct PlaceParams {
  std::string id;
  std::string name;
  uint32_t init = 0;
  int nameLine = 0;
  bool hasCapacity = false;
  uint32_t capacity = 0;
};

struct TransParams {
  std::string id;
  std::string name;
  std::string function;
  int nameLine = 0;
};

struct ArcParams {
  std::string id;
  std::string from;
  std::string to;
  int type = 0;
  uint32_t weight = 0;
};

struct ConstValue {
  bool isDouble = false;
  int32_t intValue = 0;
  double doubleValue = 0;
  bool hasValue = false;
};

extern kelvor::ptnet::PTNet* ptNetToPopulate;
extern vesk::functions::FunctionParser* externParser;
extern vesk::functions::AbstractFunctionBuilder* externBuilder;

// A token that lives until the parse ends.
Token* newToken(const char* text);
// The line of the transition's id, 0 for none; until the reader state is
// released.
int transitionLine(const std::string& id);

// Fresh reader state for a file that is open as apnn_in.
void begin();
// Releases the scanner, the texts and the parse stack, also after a failure.
void end();

}  // namespace kelvor::net::apnn
