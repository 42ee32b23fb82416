/*
 * Reads a rewards file into a reward map and lists such a map. The scanner and the grammar take
 * their input from process-wide variables, so a parse first opens the file, then lets a Session
 * point those variables at the caller's net, parser and map, and then runs the grammar. The
 * Session withdraws the pointers on return and on an exception alike. Parses must not overlap or
 * nest.
 */
#include "analyser/rewards/RewardsFile.h"

#include <cstdio>
#include <ostream>

#include "analyser/net/ptnet/PTNet.h"
#include "analyser/rewards/RewardsReaderState.h"
#include "analyser/rewards/rewards.hh"
#include "common/exc/Exc.h"
#include "common/formula/reader/FormulaNames.h"
#include "common/formula/reader/ReaderRun.h"

extern FILE* rewards_in;

int rewards_LineNr = 1;

namespace kelvor::rewards_parse_impl {

std::string currentToken;
vesk::formula::ParseArena<std::string> texts;
vesk::formula::ParseFailure failure;
std::string inputName;
const kelvor::ptnet::PTNet* parseNet = nullptr;
const vesk::formula::NetNames* netNames = nullptr;
vesk::functions::FunctionParser* functionParser = nullptr;
kelvor::rewards::RewardMap* rewardMap = nullptr;
std::shared_ptr<kelvor::rewards::RewardEntries> currentList;
std::map<std::string, std::string> transitionNames;

std::string* keepText(const std::string& text) { return texts.keep(text); }

}  // namespace kelvor::rewards_parse_impl

namespace kelvor::rewards {

namespace {

using namespace kelvor::rewards_parse_impl;

// Every way out of a parse leaves the reader ready for the next one.
class Session {
 public:
  // The name table is built in the initialiser list, before the body publishes its address in
  // netNames.
  Session(const kelvor::ptnet::PTNet& n, vesk::functions::FunctionParser& parser, RewardMap& map, FILE* file,
          const char* path)
      : run_(resetScanner, failure, file), names_(vesk::formula::NetNames::of(n.getPlaces(), n.getTrans())) {
    inputName = path;
    parseNet = &n;
    netNames = &names_;
    functionParser = &parser;
    rewardMap = &map;
    currentList = std::make_shared<RewardEntries>();
    rewards_LineNr = 1;
    currentToken.clear();
  }
  // The body runs before the members are destroyed, so netNames is null by the time names_ goes
  // away.
  ~Session() {
    parseNet = nullptr;
    netNames = nullptr;
    functionParser = nullptr;
    rewardMap = nullptr;
    currentList.reset();
    texts.clear();
    inputName.clear();
  }
  // A copy's destructor would clear the shared variables while the other session still parses, and
  // netNames points into one particular object.
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  int run() { return run_.run(rewards_parse); }

 private:
  vesk::formula::ReaderRun run_;
  vesk::formula::NetNames names_;
};

}  // namespace

int parseRewardsFile(const kelvor::ptnet::PTNet& net, vesk::functions::FunctionParser& functionParser, const char* path,
                     RewardMap& rewardMap) {
  for (const kelvor::ptnet::Trans* t : net.getTrans()) transitionNames.emplace(t->getName(), t->getName());
  // Opened before the session exists, so a failed open throws without touching the variables a
  // Session sets.
  FILE* file =
      vesk::formula::openReaderFile(path, vesk::exc::Exc::FileLine{"rewards/rewards", 258}, "Could not open the file ");
  Session session(net, functionParser, rewardMap, file, path);
  // The scanner's input has to be set before run() starts the grammar.
  rewards_in = file;
  return session.run();
}

void outputRewards(std::ostream& os, const RewardMap& rewardMap) {
  for (const auto& [name, entries] : rewardMap) {
    os << "rewards[" << name << "]{\n";
    // Lists and entries are dereferenced unchecked, so the map must hold no nulls; an empty list
    // prints just its header and closing brace.
    for (const auto& entry : *entries) os << *entry << "\n";
    os << "}\n";
  }
}

}  // namespace kelvor::rewards
