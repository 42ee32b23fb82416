// State of the rewards file reader, shared by its scanner, its grammar and
// its entry point. Process-wide: one parse at a time.
#pragma once

#include <map>
#include <string>

#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/rewards/RewardMap.h"
#include "common/formula/reader/ParseArena.h"

namespace vesk::functions {
class FunctionParser;
}
namespace vesk::formula {
class NetNames;
}

extern int rewards_LineNr;

namespace kelvor::rewards_parse_impl {

// Text of the token read last; empty at the end of the input.
extern std::string currentToken;
extern vesk::formula::ParseArena<std::string> texts;
extern vesk::formula::ParseFailure failure;
// The file being read; empty for a text given as string.
extern std::string inputName;
extern const kelvor::ptnet::PTNet* parseNet;
// The names of the net's places and transitions, which guards and rewards
// may read.
extern const vesk::formula::NetNames* netNames;
extern vesk::functions::FunctionParser* functionParser;
extern kelvor::rewards::RewardMap* rewardMap;
// The entries of the structure being read.
extern std::shared_ptr<kelvor::rewards::RewardEntries> currentList;
// Every transition name of the net, mapped to itself: the search space of
// transition patterns.
extern std::map<std::string, std::string> transitionNames;

std::string* keepText(const std::string& text);

// A scan buffer over a copy of text, made the scanner's input.
void prepareStringParse(const char* text);
// Releases the buffer of prepareStringParse, if any.
void finishStringParse();
// Returns the scanner to its initial state and frees its buffers.
void resetScanner();

}  // namespace kelvor::rewards_parse_impl

int rewards_lex();
int rewards_parse();
// The grammar's error report; records a ParseExc naming the last token and
// the line.
void rewards_error(const char* message);
// The scanner's error report; back to normal text, then records a ParseExc
// with the message and the line.
void rewards_lexerr(const std::string& message);
