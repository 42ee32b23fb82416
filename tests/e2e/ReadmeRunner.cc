// Runs the commands that README.md shows with their output and checks the
// lines it shows, so that the README cannot drift from the program.
//
// A code block is checked when its first line is a command: a line that
// begins with "./build/kelvor " or "cat ". Its commands are run in order by
// /bin/sh in one fresh directory that holds build/kelvor (the program under
// test) and examples/ (the source tree's). The lines after a command, up to
// the next command, are what it shows: "..." stands for lines left out, and
// each run of shown lines between two of them stands one line after the
// other in the command's standard output or in its error stream, after the
// previous run of the same stream (what comes before the first run and
// after the last needs no "..."). A progress line rewritten with carriage
// returns counts as one line per rewrite. Lines compare exactly, but for
// blanks at their ends. A command that simulates fixes its seed: a seed
// and a thread count repeat a run exactly, so its intervals are exact too.
//
// A command written inline in the text (`./build/kelvor ...`) must be one
// that a checked block runs.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

const std::string kProgram = "./build/kelvor ";
const std::string kGap = "...";

struct Command {
  int line = 0;
  std::string text;
  std::vector<std::string> shown;
};

struct Block {
  int line = 0;
  std::vector<Command> commands;
};

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

std::string trimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
  return s;
}

bool isCommand(const std::string& line) { return startsWith(line, kProgram) || startsWith(line, "cat "); }

std::vector<Block> readBlocks() {
  std::ifstream in(KELVOR_README);
  std::vector<Block> blocks;
  std::vector<std::pair<int, std::string>> body;
  bool inBlock = false;
  int lineNo = 0;
  for (std::string raw; std::getline(in, raw);) {
    ++lineNo;
    const std::string line = trimRight(raw);
    if (!startsWith(line, "```")) {
      if (inBlock) body.emplace_back(lineNo, line);
      continue;
    }
    if (inBlock && !body.empty() && isCommand(body.front().second)) {
      Block b;
      b.line = body.front().first;
      for (const auto& [n, text] : body) {
        if (isCommand(text))
          b.commands.push_back({n, text, {}});
        else
          b.commands.back().shown.push_back(text);
      }
      blocks.push_back(b);
    }
    inBlock = !inBlock;
    body.clear();
  }
  return blocks;
}

const std::vector<Block>& allBlocks() {
  static const std::vector<Block> blocks = readBlocks();
  return blocks;
}

// The lines as a terminal would have shown them one by one: a carriage
// return starts a line as a line end does; NUL characters are dropped.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0') continue;
    if (c == '\n' || c == '\r') {
      lines.push_back(trimRight(line));
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(trimRight(line));
  return lines;
}

// Where the run of lines stands in the printed lines at or after from, or
// npos.
size_t find(const std::vector<std::string>& run, const std::vector<std::string>& printed, size_t from) {
  for (size_t i = from; i + run.size() <= printed.size(); ++i) {
    size_t k = 0;
    while (k < run.size() && run[k] == printed[i + k]) ++k;
    if (k == run.size()) return i;
  }
  return std::string::npos;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

TEST(Readme, ShowsCommandsWithTheirOutput) {
  ASSERT_FALSE(allBlocks().empty()) << "no code block of " << KELVOR_README << " begins with a command";
  for (const auto& b : allBlocks())
    EXPECT_TRUE(std::any_of(b.commands.begin(), b.commands.end(),
                            [](const Command& c) {
                              return std::any_of(c.shown.begin(), c.shown.end(),
                                                 [](const std::string& l) { return l != kGap; });
                            }))
        << "the block at README.md:" << b.line << " shows no output";
}

bool simulates(const std::string& command) {
  return command.find("--simulative") != std::string::npos || command.find("--ltl-file") != std::string::npos;
}

// The seed draws a fresh value when it is 0 or not given.
TEST(Readme, SimulatingCommandsFixTheirSeed) {
  static const std::regex seed(R"((^| )--seed=0*[1-9][0-9]*( |$))");
  for (const auto& b : allBlocks())
    for (const auto& c : b.commands) {
      if (!simulates(c.text)) continue;
      EXPECT_TRUE(std::regex_search(c.text, seed))
          << "README.md:" << c.line
          << " simulates without a fixed --seed, so its output is not reproducible: " << c.text;
    }
}

// The code spans of the text outside the code blocks, with the line where
// each begins: a run of backquotes opens one, the next run of as many closes
// it (so `` a`b `` holds a`b), and blanks and line ends inside fold into one
// blank.
std::vector<std::pair<int, std::string>> inlineCode() {
  std::ifstream in(KELVOR_README);
  std::string text;
  std::vector<int> lineAt;
  bool inBlock = false;
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    if (startsWith(line, "```")) inBlock = !inBlock;
    if (inBlock || startsWith(line, "```")) line.clear();
    text += line + "\n";
    lineAt.resize(text.size(), lineNo);
  }
  std::vector<std::pair<int, std::string>> spans;
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '`') {
      ++i;
      continue;
    }
    const size_t ticks = text.find_first_not_of('`', i) - i;
    const std::string fence(ticks, '`');
    size_t close = text.find(fence, i + ticks);
    while (close != std::string::npos && close + ticks < text.size() && text[close + ticks] == '`')
      close = text.find(fence, text.find_first_not_of('`', close));
    if (close == std::string::npos) break;
    std::string span;
    for (size_t k = i + ticks; k < close; ++k) {
      const char ch = text[k] == '\n' ? ' ' : text[k];
      if (ch != ' ' || (!span.empty() && span.back() != ' ')) span += ch;
    }
    spans.emplace_back(lineAt[i], trimRight(span));
    i = close + ticks;
  }
  return spans;
}

TEST(Readme, InlineCommandsAreRunInABlock) {
  for (const auto& [line, text] : inlineCode()) {
    if (!startsWith(text, kProgram)) continue;
    const bool run = std::any_of(allBlocks().begin(), allBlocks().end(), [&](const Block& b) {
      return std::any_of(b.commands.begin(), b.commands.end(), [&](const Command& c) { return c.text == text; });
    });
    EXPECT_TRUE(run) << "README.md:" << line << " shows the command " << text << ", which no checked block runs";
  }
}

// A block's name: the options of its first command but the net file, or
// the file that it shows, so that it stays when lines are added above it.
std::string nameOf(size_t index) {
  std::string name;
  std::istringstream words(allBlocks()[index].commands.front().text);
  for (std::string w; words >> w;) {
    std::string part;
    if (w == "cat")
      part = "cat";
    else if (startsWith(w, "--") && !startsWith(w, "--net-file"))
      part = w.substr(2, w.find('=') - 2);
    else if (name == "cat")
      part = std::filesystem::path(w).filename().string();
    for (char& ch : part)
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    if (!part.empty()) name += (name.empty() ? "" : "_") + part;
  }
  for (size_t i = 0; i < index; ++i)
    if (nameOf(i) == name) return name + "_" + std::to_string(index);
  return name.empty() ? "net" : name;
}

class ReadmeBlock : public ::testing::TestWithParam<size_t> {};

TEST_P(ReadmeBlock, PrintsWhatTheReadmeShows) {
  const Block& block = allBlocks()[GetParam()];
  kelvor::test::TempDir tmp;
  std::filesystem::create_directory(tmp.path() / "build");
  std::filesystem::create_symlink(KELVOR_PROGRAM, tmp.path() / "build" / "kelvor");
  std::filesystem::create_directory_symlink(KELVOR_EXAMPLES, tmp.path() / "examples");
  const std::string outFile = tmp.file(".stdout"), errFile = tmp.file(".stderr");
  for (const Command& c : block.commands) {
    SCOPED_TRACE("README.md:" + std::to_string(c.line) + ": " + c.text);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (chdir(tmp.path().c_str()) != 0) _exit(127);
      if (!freopen(outFile.c_str(), "w", stdout) || !freopen(errFile.c_str(), "w", stderr)) _exit(127);
      execl("/bin/sh", "sh", "-c", c.text.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string out = kelvor::test::readFile(outFile), err = kelvor::test::readFile(errFile);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "--- stdout ---\n"
                                                               << out << "--- stderr ---\n"
                                                               << err;
    const std::vector<std::string> streams[2] = {linesOf(out), linesOf(err)};
    size_t next[2] = {0, 0};
    std::vector<std::string> run;
    auto check = [&]() {
      if (run.empty()) return;
      bool found = false;
      for (int s = 0; s < 2 && !found; ++s) {
        const size_t at = find(run, streams[s], next[s]);
        if (at != std::string::npos) next[s] = at + run.size(), found = true;
      }
      EXPECT_TRUE(found) << "the program does not print, in this order, the lines\n"
                         << joined(run) << "--- stdout ---\n"
                         << joined(streams[0]) << "--- stderr ---\n"
                         << joined(streams[1]);
      run.clear();
    };
    for (const auto& line : c.shown) {
      if (line == kGap)
        check();
      else
        run.push_back(line);
    }
    check();
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, ReadmeBlock, ::testing::Range<size_t>(0, allBlocks().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) { return nameOf(info.param); });

}  // namespace
