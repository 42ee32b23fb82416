/*
 * Lets a fuzzer call the program's file readers over and over in one process. Each input is
 * written to a scratch file that a reader opens by path, and the allocations made during the call
 * are logged. When a reader gives up through the error function, an exception unwinds it and the
 * log serves to hide what it left behind. The log and its flags are shared by the whole process,
 * so only one recording may be active at a time.
 */
#include "fuzz/FuzzSupport.h"

#include <cxxabi.h>
#include <sanitizer/allocator_interface.h>
#include <sanitizer/lsan_interface.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "analyser/const/ConstantsRegistry.h"
#include "analyser/net/andl_parser/AndlParser.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/process/DriverInit.h"
#include "common/exc/Messages.h"
#include "common/functions/FunctionRegistry.h"

namespace kelvor::fuzz {

namespace {

// Messages only when asked for, as when a saved input is run again by hand.
bool verbose() {
  static const bool on = std::getenv("KELVOR_FUZZ_VERBOSE") != nullptr;
  return on;
}

// The allocation log of the running reader call. The hook must not
// allocate, hence a fixed array; untouched pages cost nothing.
constexpr size_t kLogSize = size_t(1) << 22;
const volatile void* allocations[kLogSize];
size_t logged = 0;
bool overflowed = false;
volatile bool recording = false;

void onMalloc(const volatile void* p, size_t) {
  if (!recording) return;
  // Once 4194304 addresses are logged, further ones are dropped and only the flag tells of it.
  if (logged < kLogSize)
    allocations[logged++] = p;
  else
    overflowed = true;
}

// Freed addresses stay in the log; forgetLive sorts them out by asking the allocator.
void onFree(const volatile void*) {}

// A copy of the error stream made before the fuzzer may close it
// (-close_fd_mask), so that the harness's own reports still show.
const int reportFd = dup(2);

class ScratchDir {
 public:
  ScratchDir() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the six X in place, so pattern then holds
    // the real directory name.
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kelvor-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror(pattern.c_str());
      std::abort();
    }
    dir_ = pattern;
  }
  // Runs at normal exit; abort skips static destructors and leaves the directory behind. The error
  // code keeps remove_all from throwing here.
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // One file per suffix, overwritten by each input. The returned reference stays valid when other
  // suffixes are added, as map elements do not move.
  const std::string& path(const std::string& suffix) {
    auto it = paths_.find(suffix);
    if (it == paths_.end()) it = paths_.emplace(suffix, dir_ + "/input" + suffix).first;
    return it->second;
  }

 private:
  std::string dir_;
  std::map<std::string, std::string> paths_;
};

}  // namespace

const std::string& inputFile(const uint8_t* data, size_t size, const std::string& suffix) {
  static ScratchDir scratch;
  const std::string& path = scratch.path(suffix);
  FILE* f = std::fopen(path.c_str(), "wb");
  // Empty input skips the write and leaves an empty file. Closing is checked too, since buffered
  // data may fail to reach the disk only then.
  if (f == nullptr || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
    std::perror(path.c_str());
    std::abort();
  }
  return path;
}

std::string inputText(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

void resetRegistries(vesk::functions::AbstractFunctionBuilder& builder) {
  vesk::functions::fReg().clear();
  kelvor::constants::getValueRegistry().clear();
  kelvor::constants::getConstantRegistry().clear();
  kelvor::process::registerInfinity(builder);
}

const kelvor::ptnet::PTNet& fixedNet(const char* andlText) {
  static std::map<const char*, std::unique_ptr<kelvor::ptnet::PTNet>> nets;
  // Keyed by the pointer, not the text: equal texts at different addresses are read separately.
  std::unique_ptr<kelvor::ptnet::PTNet>& net = nets[andlText];
  if (!net) {
    // Constructing this resets the process-wide registries, so the first call for a text discards
    // whatever a caller had registered before.
    Functions f;
    const std::string text(andlText);
    const std::string& path = inputFile(reinterpret_cast<const uint8_t*>(text.data()), text.size(), ".andl");
    try {
      net.reset(kelvor::ptnet::parseANDL(&f.parser, path));
    } catch (...) {
      std::fprintf(stderr, "kelvor fuzz: the harness's own net is not read\n");
      std::abort();
    }
  }
  return *net;
}

Recording::Recording() {
  // The hooks are installed once and stay for good; the recording flag switches the logging on and
  // off.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
  (void)installed;
  logged = 0;
  overflowed = false;
  recording = true;
}

Recording::~Recording() { recording = false; }

void Recording::forgetLive() {
  // Stopped first, so that nothing allocated below is added to the log being walked.
  recording = false;
  for (size_t i = 0; i < logged; ++i) {
    const void* p = const_cast<const void*>(allocations[i]);
    // Addresses freed since they were logged are no longer owned and are passed over.
    if (__sanitizer_get_ownership(p)) __lsan_ignore_object(p);
  }
  if (overflowed) dprintf(reportFd, "kelvor fuzz: allocation log full, leaks of this input may be reported\n");
}

void escaped(const char* kind, const char* what) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(kind, nullptr, nullptr, &status);
  // A kind that is not a mangled name, such as the text for unknown types, fails to demangle and
  // is used as it is.
  const std::string name = status == 0 && demangled != nullptr ? demangled : kind;
  std::free(demangled);
  if (const char* allowed = std::getenv("KELVOR_FUZZ_ALLOW")) {
    std::string words = allowed;
    for (size_t start = 0; start <= words.size();) {
      size_t end = words.find(',', start);
      if (end == std::string::npos) end = words.size();
      const std::string word = words.substr(start, end - start);
      // An empty word would match every name, so it is skipped: "Foo,,Bar" tests only Foo and Bar.
      if (!word.empty() && name.find(word) != std::string::npos) return;
      start = end + 1;
    }
  }
  dprintf(reportFd, "kelvor fuzz: a reader let %s escape: %s\n", name.c_str(), what);
  std::abort();
}

}  // namespace kelvor::fuzz

// The program's message functions, see the header.

void VERROR(const char* fmt, va_list args) {
  if (kelvor::fuzz::verbose()) std::vfprintf(stderr, fmt, args);
  // Thrown whether or not the message was printed.
  throw kelvor::fuzz::ExitCalled{};
}

void ERROR(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  VERROR(fmt, args);
}

void VWARNING(const char* fmt, va_list args) {
  if (kelvor::fuzz::verbose()) std::vfprintf(stderr, fmt, args);
}

void WARNING(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  VWARNING(fmt, args);
  va_end(args);
}

void VMESSAGE(const char* fmt, va_list args) {
  if (kelvor::fuzz::verbose()) std::vfprintf(stdout, fmt, args);
}

void MESSAGE(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  VMESSAGE(fmt, args);
  va_end(args);
}
