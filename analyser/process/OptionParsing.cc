/*
 * Turns the raw arguments into option values and decides whether the run may go on.
 * parseCommandLine lets expandArguments put a file's words in place of a leading config argument,
 * then hands the list to the registry. checkOptionLists looks at the options' values, so it
 * belongs after a successful parse.
 */
#include "analyser/process/OptionParsing.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "analyser/options/BasicOption.h"
#include "analyser/options/Option.h"
#include "analyser/options/OptionsRegistry.h"
#include "common/auxi/TextHelpers.h"
#include "common/auxi/TextInput.h"
#include "common/exc/Exc.h"
#include "common/exc/Messages.h"

namespace kelvor::process {

std::vector<std::string> expandArguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] == nullptr ? "" : argv[i]);
  if (argc < 2) return args;

  std::vector<std::string> pieces;
  vesk::aux::tokenize(args[1], pieces, "=");
  // Exactly two pieces are needed: "--config=run.txt" is expanded, "--config=a=b" gives three and
  // is left alone.
  if (pieces.size() != 2 || pieces[0].find("config") == std::string::npos) return args;

  const std::string& fileName = pieces[1];
  std::ifstream in(fileName, std::ios::binary);
  MESSAGE("arguments(%s):\n", fileName.c_str());
  // Going on without the file would run with options the user did not mean.
  if (!in) ERROR("Could not read the file of further arguments: %s\n", fileName.c_str());
  // A directory or a device (NUL bytes) is refused, not read for ever.
  std::string text;
  try {
    text = vesk::aux::readText(in, "the file of further arguments: " + fileName);
  } catch (const vesk::exc::Exc& e) {
    ERROR("%s\n", e.getMsg().c_str());
  }

  // The option's name fills index 0, the program name's place. With "--a --b" in f, "prog
  // --config=f --x" becomes "--config --a --b --x".
  std::vector<std::string> expanded{pieces[0]};
  vesk::aux::tokenize(text, expanded, " \n");
  for (size_t i = 2; i < args.size(); ++i) expanded.push_back(args[i]);
  for (const auto& word : expanded) std::cout << word << "\n";
  return expanded;
}

bool parseCommandLine(kelvor::options::OptionsRegistry& registry, int argc, char** argv,
                      const kelvor::options::BasicOption<bool>& help) {
  std::vector<std::string> args = expandArguments(argc, argv);
  std::vector<char*> argvNew;
  // The pointers lead into the strings of args, which must not change or go before parse returns.
  for (auto& a : args) argvNew.push_back(a.data());
  argvNew.push_back(nullptr);
  registry.parse(static_cast<int>(args.size()), argvNew.data(), std::cerr);

  if (help.getValue() || registry.errorDetected()) {
    std::cerr << "\n";
    registry.outputHelp(std::cerr);
    return false;
  }
  if (registry.explainRequested()) {
    registry.outputHelpOnUsage(std::cerr);
    return false;
  }
  return true;
}

bool checkOptionLists(const std::vector<kelvor::options::Option*>& checked,
                      const std::vector<kelvor::options::Option*>& required) {
  // Filled by the checks and by the required options alike, so the user gets one list.
  std::vector<kelvor::options::Option*> missing;
  bool ok = true;
  for (auto* option : checked)
    if (!option->onCheck(std::cerr, missing)) ok = false;
  for (auto* option : required)
    if (!option->hasValue()) missing.push_back(option);
  if (!missing.empty()) {
    std::cerr << "\nThe following options must be additionally specified:\n";
    kelvor::options::outputOptions(missing, std::cerr);
    std::cerr << "\n\n";
    ok = false;
  }
  return ok;
}

}  // namespace kelvor::process
