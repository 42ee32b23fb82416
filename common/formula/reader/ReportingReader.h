// The entry points of the CSL and LTL readers. Syntax errors raise
// SyntaxExc (a ParseExc), which the caller reports with the file; any other
// failure of the system while reading (the scanner, a function text, a
// bound) is reported on standard output and ends the run (status 1).
// Ctrl-C and the run-time limit end the run, not the file.
#pragma once

#include <list>
#include <string>

#include "common/exc/Exc.h"
#include "common/formula/reader/ReaderState.h"
#include "common/formula/reader/TemporalGrammar.h"

namespace vesk::formula {

// Writes the heading and the exception's message; ends the run.
[[noreturn]] void endOnReadFailure(const std::string& heading, const vesk::exc::Exc& e);

// heading() is asked only when read fails, so that it can name the line
// the reader stopped at.
template <class Read, class Heading>
void readOrEnd(Read&& read, Heading&& heading) {
  try {
    read();
  } catch (const vesk::exc::InterruptExc&) {
    throw;
  } catch (const vesk::exc::TimeoutExc&) {
    throw;
  } catch (const SyntaxExc&) {
    throw;
  } catch (const vesk::exc::Exc& e) {
    endOnReadFailure(heading(), e);
  }
}

// The formulas of the file in file order; 0 after success. A file that
// cannot be opened raises Exc with "Could not open the file " and the path.
// Other failures: "Error when parsing <language> File: <path> at line <n>
// reason:\n" and the message.
template <class Formula>
int readReportingFile(ReaderState<Formula>& state, const GeneratedReader& reader,
                      vesk::functions::FunctionParser* parser, const char* language, const std::string& path,
                      std::list<Formula>& out) {
  FILE* file = openReaderFile(path.c_str(), VESK_HERE, "Could not open the file ");
  int rc = 0;
  readOrEnd(
      [&] {
        ReaderSession<Formula> session(state, reader, parser, out, file, path.c_str());
        rc = session.run([](int) {});
      },
      [&] {
        return "Error when parsing " + std::string(language) + " File: " + path + " at line " +
               std::to_string(state.lineNr) + " reason:\n";
      });
  return rc;
}

// The first formula of the text. Other failures: "Error when parsing
// <language> string: <text> reason:\n" and the message.
template <class Formula>
Formula readReportingString(ReaderState<Formula>& state, const GeneratedReader& reader,
                            vesk::functions::FunctionParser* parser, const char* language, const std::string& text) {
  std::list<Formula> out;
  readOrEnd([&] { readString(state, reader, parser, text, out, [](int) {}); },
            [&] { return "Error when parsing " + std::string(language) + " string: " + text + " reason:\n"; });
  return out.front();
}

}  // namespace vesk::formula
