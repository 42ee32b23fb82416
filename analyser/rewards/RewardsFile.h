// The rewards file: named reward structures, each a list of state and
// transition reward entries, read into the reward map; and the listing of
// the map.
#pragma once

#include <iosfwd>

#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/rewards/RewardMap.h"

namespace vesk::functions {
class FunctionParser;
}

namespace kelvor::rewards {

// Fills rewardMap with the structures of the file at path; a structure of
// a name read earlier replaces it. Returns 0 after a successful parse. A
// file that cannot be opened raises vesk::exc::Exc; syntax and lexical
// errors raise vesk::exc::ParseExc, errors in guards and rewards pass
// through as raised. After an error the map holds the structures completed
// before it.
int parseRewardsFile(const kelvor::ptnet::PTNet& net, vesk::functions::FunctionParser& functionParser, const char* path,
                     RewardMap& rewardMap);

// Every structure in map order: "rewards[name]{", one entry per line, "}".
void outputRewards(std::ostream& os, const RewardMap& rewardMap);

}  // namespace kelvor::rewards
