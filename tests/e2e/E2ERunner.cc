// Table-driven end-to-end cases. A file cases/NAME.cases holds blocks:
//
//   [case name]
//   args: --net-file=${EXAMPLES}/x.andl --dead-states
//   env: WITH_BDD=1
//   status: 0
//   out: a line that stdout must contain, in order after the previous one
//   err: the same for stderr
//   out~: a text that some line of stdout must contain
//   err~: the same for stderr
//   out!: a text that no line of stdout may contain
//   err!: the same for stderr
//   out$: the text stdout ends with; \n in it is a line end
//   err$: the same for stderr
//   out%: Prob(m0) = @ 0.3834 5e-3   (the next line, in order, that begins
//                  with the text before " @ " and goes on with a number
//                  within 5e-3 of 0.3834)
//   file: NAME    (the following file-lines are lines of ${TMP}/NAME)
//   nofile: NAME  (${TMP}/NAME must not exist after the run)
//   interrupt: 2  (seconds after the program has set up its Ctrl-C handler,
//                  a Ctrl-C: SIGINT to the run)
//   input: NAME   (written to ${TMP}/NAME before the run, from the lines
//   in: a line     that follow; in*N: repeats its line N times, with ${I}
//   in*N: a line   replaced by 1, ..., N and ${I+1} by 2, ..., N + 1: large
//                  inputs are generated, never kept in the tree)
//   timeout: 20   (seconds, for input that might be read for ever: a run
//                  still going then is stopped and fails; five times as
//                  long in a build with the sanitizers)
//   nonfinite: yes  (the output may hold "nan" or "inf" as a number; without
//                  it any such number in stdout, stderr or a checked file
//                  fails the case)
//   for: NET=a b  (the case runs once per word, with ${NET} replaced by it
//                  in args, env, inputs and the expectations: one table
//                  for several nets)
//   needs: PATH   (the case is skipped when PATH does not exist: for the
//                  contest models under ${SHARED})
//
// Words of args are split at blanks; ${EXAMPLES}, ${FIXTURES} (the input
// files of the cases, fixtures/), ${SHARED} (../shared beside the source
// tree) and ${TMP} (a fresh directory per case) are substituted everywhere.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

namespace {

struct Expect {
  enum Kind { Line, Contains, Absent, Near, End } kind;
  std::string text;
};

struct Case {
  std::string name;
  std::string file;
  int line = 0;
  std::vector<std::string> args;
  std::vector<std::string> env;
  int status = 0;
  unsigned timeout = 0;
  double interrupt = 0;
  bool nonfinite = false;
  std::vector<Expect> out, err;
  std::vector<std::pair<std::string, std::vector<Expect>>> files;
  std::vector<std::string> absentFiles;
  std::vector<std::string> needs;
  std::vector<std::pair<std::string, std::string>> inputs;
  // ${NAME} and its value for this run of a "for:" case.
  std::pair<std::string, std::string> variable;
  std::vector<std::string> values;
};

// The line repeated n times, its ${I} and ${I+1} counting from 1 and 2.
std::string repeated(const std::string& line, long n) {
  std::string text;
  for (long i = 1; i <= n; ++i) {
    std::string l = line;
    for (auto [var, value] : {std::pair<std::string, long>{"${I}", i}, {"${I+1}", i + 1}}) {
      const std::string v = std::to_string(value);
      for (size_t pos = 0; (pos = l.find(var, pos)) != std::string::npos; pos += v.size())
        l.replace(pos, var.size(), v);
    }
    text += l;
    text += '\n';
  }
  return text;
}

std::string trimRight(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

std::vector<Case> readCases() {
  std::vector<Case> cases;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(KELVOR_E2E_CASES))
    if (entry.path().extension() == ".cases") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    std::ifstream in(path);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
      ++lineNo;
      std::string line = trimRight(raw);
      if (line.empty() || line[0] == '#') continue;
      if (line[0] == '[') {
        Case c;
        c.name = path.stem().string() + "_" + line.substr(1, line.size() - 2);
        for (char& ch : c.name)
          if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        c.file = path.string();
        c.line = lineNo;
        cases.push_back(c);
        continue;
      }
      if (cases.empty()) continue;
      Case& c = cases.back();
      auto colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string key = line.substr(0, colon);
      std::string value = line.substr(colon + 1);
      if (!value.empty() && value[0] == ' ') value.erase(0, 1);
      auto expectFor = [&](const std::string& stream) -> std::vector<Expect>* {
        if (stream == "out") return &c.out;
        if (stream == "err") return &c.err;
        if (stream == "file-line" && !c.files.empty()) return &c.files.back().second;
        return nullptr;
      };
      Expect::Kind kind = Expect::Line;
      std::string stream = key;
      if (!key.empty() && key.back() == '~')
        kind = Expect::Contains, stream.pop_back();
      else if (!key.empty() && key.back() == '!')
        kind = Expect::Absent, stream.pop_back();
      else if (!key.empty() && key.back() == '%')
        kind = Expect::Near, stream.pop_back();
      else if (!key.empty() && key.back() == '$')
        kind = Expect::End, stream.pop_back();
      if (key == "args") {
        std::istringstream words(value);
        for (std::string w; words >> w;) c.args.push_back(w);
      } else if (key == "env") {
        c.env.push_back(value);
      } else if (key == "status") {
        c.status = std::atoi(value.c_str());
      } else if (key == "interrupt") {
        c.interrupt = std::atof(value.c_str());
      } else if (key == "nonfinite") {
        c.nonfinite = value == "yes";
      } else if (key == "for") {
        const auto eq = value.find('=');
        c.variable.first = "${" + value.substr(0, eq) + "}";
        std::istringstream words(eq == std::string::npos ? "" : value.substr(eq + 1));
        for (std::string w; words >> w;) c.values.push_back(w);
      } else if (key == "timeout") {
        c.timeout = static_cast<unsigned>(std::atoi(value.c_str()));
      } else if (key == "file") {
        c.files.push_back({value, {}});
      } else if (key == "nofile") {
        c.absentFiles.push_back(value);
      } else if (key == "needs") {
        c.needs.push_back(value);
      } else if (key == "input") {
        c.inputs.push_back({value, ""});
      } else if ((key == "in" || key.rfind("in*", 0) == 0) && !c.inputs.empty()) {
        c.inputs.back().second += repeated(value, key == "in" ? 1 : std::atol(key.c_str() + 3));
      } else if (auto* list = expectFor(stream)) {
        list->push_back({kind, value});
      }
    }
  }
  // One case per value of its "for:" line, named after the value's file.
  std::vector<Case> expanded;
  for (Case& c : cases) {
    if (c.values.empty()) {
      expanded.push_back(std::move(c));
      continue;
    }
    for (const std::string& value : c.values) {
      Case one = c;
      one.variable.second = value;
      one.name += "_" + std::filesystem::path(value).stem().string();
      for (char& ch : one.name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      expanded.push_back(std::move(one));
    }
  }
  return expanded;
}

const std::vector<Case>& allCases() {
  static const std::vector<Case> cases = readCases();
  return cases;
}

std::string substitute(std::string s, const std::string& tmp, const std::pair<std::string, std::string>& variable) {
  if (!variable.first.empty())
    for (size_t pos; (pos = s.find(variable.first)) != std::string::npos;)
      s.replace(pos, variable.first.size(), variable.second);
  const std::filesystem::path shared = kelvor::test::sharedDir();
  for (auto [var, value] : {std::pair<std::string, std::string>{"${EXAMPLES}", KELVOR_EXAMPLES},
                            {"${FIXTURES}", KELVOR_E2E_FIXTURES},
                            {"${SHARED}", shared.empty() ? "/nonexistent/shared" : shared.string()},
                            {"${TMP}", tmp}}) {
    for (size_t pos; (pos = s.find(var)) != std::string::npos;) s.replace(pos, var.size(), value);
  }
  return s;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

void check(const std::string& what, const std::string& text, const std::vector<Expect>& expects, const std::string& tmp,
           const std::pair<std::string, std::string>& variable) {
  auto lines = linesOf(text);
  size_t next = 0;
  for (const auto& e : expects) {
    std::string want = substitute(e.text, tmp, variable);
    if (e.kind == Expect::Near) {
      const size_t at = want.rfind(" @ ");
      ASSERT_NE(at, std::string::npos) << "no \" @ \" in \"" << want << "\"";
      const std::string prefix = want.substr(0, at);
      double value = 0;
      double tolerance = 0;
      std::istringstream(want.substr(at + 3)) >> value >> tolerance;
      size_t i = next;
      while (i < lines.size() && lines[i].rfind(prefix, 0) != 0) ++i;
      EXPECT_LT(i, lines.size()) << what << " lacks a line (in order) beginning \"" << prefix << "\"\n--- " << what
                                 << " ---\n"
                                 << text;
      if (i == lines.size()) continue;
      EXPECT_NEAR(std::strtod(lines[i].c_str() + prefix.size(), nullptr), value, tolerance)
          << what << " line " << i + 1 << ": \"" << lines[i] << "\"";
      next = i + 1;
    } else if (e.kind == Expect::Line) {
      size_t i = next;
      while (i < lines.size() && lines[i] != want) ++i;
      EXPECT_LT(i, lines.size()) << what << " lacks the line (in order): \"" << want << "\"\n--- " << what << " ---\n"
                                 << text;
      if (i < lines.size()) next = i + 1;
    } else if (e.kind == Expect::End) {
      for (size_t pos; (pos = want.find("\\n")) != std::string::npos;) want.replace(pos, 2, "\n");
      EXPECT_TRUE(text.size() >= want.size() && text.compare(text.size() - want.size(), want.size(), want) == 0)
          << what << " does not end with \"" << want << "\"\n--- " << what << " ---\n"
          << text;
    } else {
      bool found = text.find(want) != std::string::npos;
      if (e.kind == Expect::Contains)
        EXPECT_TRUE(found) << what << " lacks \"" << want << "\"\n--- " << what << " ---\n" << text;
      else
        EXPECT_FALSE(found) << what << " has \"" << want << "\"\n--- " << what << " ---\n" << text;
    }
  }
}

// "nan", "inf" or "infinity" in any case, signed or not, standing alone: not
// inside a word or a name ("info", "Infinity.andl", "/inf/").
// Whether the process has a handler for SIGINT, read from the kernel's
// mask of caught signals.
bool catchesSigint(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return ((mask >> (SIGINT - 1)) & 1) != 0;
  }
  return false;
}

// Instrumented code runs some twenty times slower; a timeout stops a run that
// reads for ever, not a slow one.
#if defined(__SANITIZE_ADDRESS__)
constexpr unsigned kTimeoutScale = 5;
#else
constexpr unsigned kTimeoutScale = 1;
#endif

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

std::string nonFiniteNumber(const std::string& text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const std::string word : {"nan", "infinity", "inf"}) {
    for (size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
      size_t begin = at;
      if (begin > 0 && (lower[begin - 1] == '-' || lower[begin - 1] == '+')) --begin;
      const size_t end = at + word.size();
      if (begin > 0 && (isWordChar(lower[begin - 1]) || lower[begin - 1] == '/' || lower[begin - 1] == '.')) continue;
      if (end < lower.size() && isWordChar(lower[end])) continue;
      if (end + 1 < lower.size() && (lower[end] == '.' || lower[end] == '/') && isWordChar(lower[end + 1])) continue;
      const size_t lineBegin = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
      return text.substr(lineBegin, text.find('\n', at) - lineBegin);
    }
  }
  return "";
}

void expectFinite(const Case& c, const std::string& what, const std::string& text) {
  if (c.nonfinite) return;
  const std::string line = nonFiniteNumber(text);
  EXPECT_EQ(line, "") << what << " holds a number that is not finite (say \"nonfinite: yes\" if the case expects "
                      << "it)\n--- " << what << " ---\n"
                      << text;
}

class E2E : public ::testing::TestWithParam<size_t> {};

TEST_P(E2E, Run) {
  const Case& c = allCases()[GetParam()];
  SCOPED_TRACE(c.file + ":" + std::to_string(c.line));
  kelvor::test::TempDir tmp;
  for (const auto& path : c.needs) {
    const std::string needed = substitute(path, tmp.path().string(), c.variable);
    if (!std::filesystem::exists(needed)) GTEST_SKIP() << needed << " is absent";
  }
  std::string outFile = tmp.file(".stdout"), errFile = tmp.file(".stderr");
  std::vector<std::string> args{KELVOR_PROGRAM};
  for (const auto& a : c.args) args.push_back(substitute(a, tmp.path().string(), c.variable));
  for (const auto& [name, text] : c.inputs)
    std::ofstream(tmp.file(name)) << substitute(text, tmp.path().string(), c.variable);

  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(tmp.path().c_str()) != 0) _exit(127);
    for (const auto& e : c.env) {
      std::string kv = substitute(e, tmp.path().string(), c.variable);
      auto eq = kv.find('=');
      setenv(kv.substr(0, eq).c_str(), eq == std::string::npos ? "" : kv.substr(eq + 1).c_str(), 1);
    }
    if (!freopen(outFile.c_str(), "w", stdout) || !freopen(errFile.c_str(), "w", stderr)) _exit(127);
    if (c.timeout > 0) alarm(c.timeout * kTimeoutScale);  // the alarm outlives the exec
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  bool ended = false;
  if (c.interrupt > 0) {
    // The delay counts from the moment the program catches SIGINT: a slow
    // start (sanitizers, a loaded machine) must not meet the signal first.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!catchesSigint(pid) && std::chrono::steady_clock::now() < giveUp) {
      const pid_t r = waitpid(pid, &status, WNOHANG);
      ASSERT_GE(r, 0);
      if (r == pid) {
        ended = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!ended) {
      std::this_thread::sleep_for(std::chrono::duration<double>(c.interrupt));
      kill(pid, SIGINT);
    }
  }
  if (!ended) {
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
  }
  std::string out = kelvor::test::readFile(outFile), err = kelvor::test::readFile(errFile);
  ASSERT_TRUE(WIFEXITED(status)) << "the program did not exit normally\n--- stderr ---\n" << err;
  EXPECT_EQ(WEXITSTATUS(status), c.status) << "--- stdout ---\n" << out << "--- stderr ---\n" << err;
  check("stdout", out, c.out, tmp.path().string(), c.variable);
  check("stderr", err, c.err, tmp.path().string(), c.variable);
  expectFinite(c, "stdout", out);
  expectFinite(c, "stderr", err);
  for (const auto& [name, expects] : c.files) {
    std::string path = tmp.file(name);
    ASSERT_TRUE(std::filesystem::exists(path)) << "missing output file " << name;
    const std::string text = kelvor::test::readFile(path);
    check(name, text, expects, tmp.path().string(), c.variable);
    expectFinite(c, name, text);
  }
  for (const auto& name : c.absentFiles)
    EXPECT_FALSE(std::filesystem::exists(tmp.file(name))) << "output file " << name << " should not exist";
}

INSTANTIATE_TEST_SUITE_P(Cases, E2E, ::testing::Range<size_t>(0, allCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) { return allCases()[info.param].name; });

}  // namespace
