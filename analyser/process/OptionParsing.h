// The command line as the driver reads it: the optional file of further
// arguments named by the first argument, the help and explanation ends, and
// the report of options that must still be given.
#pragma once

#include <string>
#include <vector>

namespace kelvor::options {
class Option;
template <class T>
class BasicOption;
class OptionsRegistry;
}  // namespace kelvor::options

namespace kelvor::process {

// The argument list with the words of the file of further arguments put in
// place of the first argument, when that argument has the form NAME=FILE
// and NAME contains "config"; otherwise the arguments as given. Echoes the
// new list on standard output. A file that cannot be opened or read (a
// directory) ends the run (status 1) with a message naming it, and so does
// a non-text byte (NUL) in it, with its line and the word before it.
std::vector<std::string> expandArguments(int argc, char** argv);

// Parses the arguments; false when the run must end (help, a bad argument,
// an explanation or repeated options), after printing what the case asks.
bool parseCommandLine(kelvor::options::OptionsRegistry& registry, int argc, char** argv,
                      const kelvor::options::BasicOption<bool>& help);

// Runs every check of `checked` (all of them, also after a failure), then
// reports every option of `required` without a value together with what the
// checks asked for. False when anything failed or is missing.
bool checkOptionLists(const std::vector<kelvor::options::Option*>& checked,
                      const std::vector<kelvor::options::Option*>& required);

}  // namespace kelvor::process
