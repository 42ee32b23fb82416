// What every reader harness shares: the input as a file, the verdict on how
// a reader call ended, and the process-wide registries put back between
// inputs.
//
// This object replaces the program's message functions (ERROR, WARNING,
// MESSAGE and their v-forms). ERROR throws ExitCalled instead of ending the
// process, so a reader that gives up the way the program does is a clean
// failure and the fuzzer goes on. Whatever such a call left allocated is
// hidden from the leak checker: the program would have exited there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <typeinfo>

#include "analyser/net/ptnet/PTNetFwd.h"
#include "common/exc/Exc.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"

namespace kelvor::fuzz {

// Thrown by ERROR; deliberately no std::exception, so that readers that
// turn exceptions into messages pass it on.
struct ExitCalled {};

// Writes the input to this process's scratch file with the given suffix
// (the net readers choose by it) and returns its path.
const std::string& inputFile(const uint8_t* data, size_t size, const std::string& suffix);

std::string inputText(const uint8_t* data, size_t size);

// The process-wide function and constant registries emptied, then "oo"
// registered through the builder as the program does before it reads
// anything.
void resetRegistries(vesk::functions::AbstractFunctionBuilder& builder);

// The function builder and parser the program reads with, over the
// process-wide registry, which is reset first.
struct Functions {
  Functions() { resetRegistries(builder); }
  vesk::functions::SIMFunctionBuilder builder{vesk::functions::fReg()};
  vesk::functions::BisonFunctionParser parser{builder};
};

// A net for the readers that refer to one, read from ANDL text once before
// the first input; a failure to read it aborts.
const kelvor::ptnet::PTNet& fixedNet(const char* andlText);

// Allocations made while a Recording lives are noted, so that those still
// live after an ExitCalled can be hidden from the leak checker.
class Recording {
 public:
  Recording();
  ~Recording();
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;
  void forgetLive();
};

// An exception other than the project's own kinds: reported as a crash,
// unless its type name contains one of the comma-separated words of
// KELVOR_FUZZ_ALLOW (a finding known already, to fuzz past it).
void escaped(const char* kind, const char* what);

// Frees the formula nodes that no handle holds, outer languages first (their
// nodes hold atoms): the stores keep every node until asked, which the
// fuzzer's leak check would see on every input.
template <class... Formulas>
void collectFormulas() {
  (Formulas::storage_.gc(), ...);
}

// Runs one reader call. Clean failures are the project's exceptions
// (vesk::exc::Exc and its kinds), a thrown std::string (the interval CTL
// reader's syntax errors) and ERROR; any other exception aborts, so the
// fuzzer keeps the input.
template <class F>
void run(F&& call) {
  Recording recording;
  try {
    call();
  } catch (const ExitCalled&) {
    recording.forgetLive();
  } catch (const vesk::exc::Exc&) {
  } catch (const std::string&) {
  } catch (const std::exception& e) {
    escaped(typeid(e).name(), e.what());
  } catch (...) {
    escaped("an exception of unknown type", "");
  }
}

}  // namespace kelvor::fuzz
