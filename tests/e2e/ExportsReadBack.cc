// The exports read by the tools they are written for. Every reward ANDL
// export is read back by the program itself and must give, per marking,
// the performability of the same structure; plain ANDL exports read back
// give the same transient distribution. The PRISM export of every example
// and fixture net with rates is checked against PRISM's language by a
// strict reader written here (only PRISM's words, functions and operators,
// no word of the language as a name, types as PRISM has them), whose own
// state space and rates must be the program's; where PRISM is installed
// it loads the file and gives the same number of states and one transient
// value.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <queue>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The status stays -1 when the child could not be started or waited for and when a signal ended
// it, so a test for 0 fails in these cases too. The exit code 127 means that the child gave up
// before the program ran.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// The child writes to files in the temporary directory, not to pipes, so the parent can wait for
// its end first and read afterwards without either side blocking on a full pipe. Calls that share
// a directory reuse the same two files; opening them with "w" empties them, and each result is
// copied into the Outcome before the next call.
Outcome run(const std::string& program, const std::vector<std::string>& args, const kelvor::test::TempDir& tmp) {
  const std::string outFile = tmp.file(".out"), errFile = tmp.file(".err");
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(tmp.path().c_str()) != 0) _exit(127);
    if (!freopen(outFile.c_str(), "w", stdout) || !freopen(errFile.c_str(), "w", stderr)) _exit(127);
    // The alarm survives the exec, so a program that hangs is ended by SIGALRM after 120 seconds
    // and gives status -1.
    alarm(120);
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    // The pointers lead into the strings of all, so that vector must be complete before they are
    // taken and must not change until the exec. The null pointer ends the list for execvp.
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp failed. _exit, unlike exit, does not flush the stdio buffers or run
    // the exit handlers that the fork copied from the test process.
    _exit(127);
  }
  Outcome r;
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = kelvor::test::readFile(outFile);
  r.err = kelvor::test::readFile(errFile);
  return r;
}

Outcome kelvor(const std::vector<std::string>& args, const kelvor::test::TempDir& tmp) {
  return run(KELVOR_PROGRAM, args, tmp);
}

// A marking as the state printout shows it: the places with tokens.
using Marking = std::map<std::string, unsigned>;

// The markings of "--print-states" by state index.
std::map<unsigned long, Marking> printedStates(const std::string& out) {
  // A line counts only when it matches as a whole: "3 : (a : 2, b : 1)" gives state 3 the marking
  // {a: 2, b: 1}, and "5 : ()" gives state 5 the empty marking. Other output is skipped.
  std::map<unsigned long, Marking> states;
  static const std::regex line(R"(^(\d+) : \((.*)\)$)");
  static const std::regex token(R"((\w+) : (\d+))");
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (!std::regex_match(l, m, line)) continue;
    Marking marking;
    // The regex iterators point into this string, so it needs a name and must outlive the loop; a
    // temporary would be gone after the first step.
    const std::string body = m[2];
    for (auto it = std::sregex_iterator(body.begin(), body.end(), token); it != std::sregex_iterator(); ++it)
      marking[(*it)[1]] = static_cast<unsigned>(std::stoul((*it)[2]));
    states[std::stoul(m[1])] = marking;
  }
  return states;
}

// The CSV result vector: "index,value" lines.
std::map<unsigned long, double> printedVector(const std::string& out) {
  // Only whole lines such as "4,2.5e-01" count, so the state lines and messages in the same output
  // are passed over.
  std::map<unsigned long, double> v;
  static const std::regex line(R"(^(\d+),([-+0-9.eE]+)$)");
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_match(l, m, line)) v[std::stoul(m[1])] = std::stod(m[2]);
  }
  return v;
}

// The result by marking; with below set, the reward place p_y is summed
// out over its values below it.
std::map<Marking, double> byMarking(const Outcome& r, long below = -1) {
  // Joins the two printouts by state index and drops the index, since two runs may number the same
  // marking differently. An index in the vector without a printed state makes at() throw, which
  // fails the test.
  const auto states = printedStates(r.out);
  std::map<Marking, double> result;
  for (const auto& [i, value] : printedVector(r.out)) {
    Marking m = states.at(i);
    if (below >= 0) {
      // The printout leaves out empty places, so a marking without p_y has level 0. With below = 8
      // the levels 0 to 7 are summed and level 8 and above add nothing.
      const unsigned level = m.count("p_y") != 0 ? m["p_y"] : 0;
      m.erase("p_y");
      if (level >= static_cast<unsigned long>(below)) {
        // Adding 0 still creates the entry, so the marking appears in the result even if its whole
        // probability lies at or above the limit.
        result[m] += 0;
        continue;
      }
    }
    // Markings that differed only in p_y are equal by now, so their values must be added up, not
    // overwritten.
    result[m] += value;
  }
  return result;
}

// A marking missing on one side counts as 0 there, and both directions are checked, so the two
// runs may list different states as long as the extra ones carry next to nothing. An empty want
// fails first; otherwise a printout that was not parsed would agree with anything.
void expectSame(const std::map<Marking, double>& want, const std::map<Marking, double>& got, double tolerance) {
  ASSERT_FALSE(want.empty());
  for (const auto& [m, v] : want) {
    const auto found = got.find(m);
    const double g = found == got.end() ? 0 : found->second;
    EXPECT_NEAR(g, v, tolerance) << testing::PrintToString(m);
  }
  for (const auto& [m, v] : got) {
    if (want.count(m) == 0) {
      EXPECT_NEAR(v, 0, tolerance) << testing::PrintToString(m);
    }
  }
}

std::string fixture(const std::string& name) { return std::string(KELVOR_E2E_FIXTURES) + "/" + name; }

// The steps serve three times: as the step count of the joint distribution, as the constant steps
// of the exported net, and as the limit below which p_y is summed out. They must be the same
// number for the results to be comparable.
struct RewardCase {
  const char* net;
  const char* rewards;  // fixture or empty
  const char* structure;
  double t, y;
  unsigned steps;
};

// Three runs per case share one directory: the first prints the performability, the second writes
// r.andl, and the third reads it with steps and y as constants and prints its transient
// distribution at time t. The printed file goes into the failure message when the third run
// refuses it.
TEST(RewardAndl, EveryExportReadsBackAndAgreesWithThePerformability) {
  const std::vector<RewardCase> cases = {
      {"two_places.andl", "", "P1", 2, 1, 20},
      {"counter.andl", "counter.rewards", "load", 1.5, 2, 8},
      {"gspn.andl", "", "p1", 2, 1, 10},
      {"gspn.andl", "", "p0", 2, 1, 10},
      {"immediate_throughput.andl", "immediate_throughput.rewards", "i2", 1, 2, 4},
      {"immediate_throughput.andl", "immediate_throughput.rewards", "fi", 1, 1, 10},
      {"immediate_throughput.andl", "", "t0", 1, 2, 8},
      {"vanishing_chain.andl", "", "dd", 1.5, 2, 4},
      {"vanishing_fan.andl", "", "q", 1, 2, 4},
      {"vanishing_start.andl", "", "q", 1, 1, 5},
  };
  for (const RewardCase& c : cases) {
    const std::string trace = std::string(c.net) + " " + c.structure;
    SCOPED_TRACE(trace);
    kelvor::test::TempDir tmp;
    std::vector<std::string> base{"--net-file=" + fixture(c.net), "--memory-dd=0"};
    if (*c.rewards != 0) base.push_back("--reward-file=" + fixture(c.rewards));
    // A stream prints the numbers in short form, so the counter case gives "load:1.5,2";
    // std::to_string would write 1.500000.
    std::ostringstream bound;
    bound << c.structure << ":" << c.t << "," << c.y;
    std::vector<std::string> perf = base;
    perf.insert(perf.end(), {"--performability=" + bound.str(), "--steps-joint-distribution=" + std::to_string(c.steps),
                             "--print-results", "--vector-format=CSV", "--precision-results=12", "--print-states"});
    const Outcome p = kelvor(perf, tmp);
    ASSERT_EQ(p.status, 0) << p.err;
    std::vector<std::string> exp = base;
    exp.insert(exp.end(), {"--export-andl=" + tmp.file("r.andl"), std::string("--export-reward-andl=") + c.structure});
    const Outcome e = kelvor(exp, tmp);
    ASSERT_EQ(e.status, 0) << e.err;
    std::ostringstream constants;
    constants << "--const=steps=" << c.steps << ",y=" << c.y;
    std::ostringstream time;
    time << "--transient=" << c.t;
    const Outcome back = kelvor({"--net-file=" + tmp.file("r.andl"), "--memory-dd=0", constants.str(), time.str(),
                                 "--print-results", "--vector-format=CSV", "--precision-results=12", "--print-states"},
                                tmp);
    ASSERT_EQ(back.status, 0) << back.err << "\n" << kelvor::test::readFile(tmp.file("r.andl"));
    // Only the run of the exported net has its p_y levels summed out; the performability is
    // already given per marking of the original net.
    expectSame(byMarking(p), byMarking(back, c.steps), 1e-6);
  }
}

TEST(PlainAndl, EveryExportReadsBackWithTheSameTransientDistribution) {
  for (const char* net : {"two_places.andl", "test_arcs.andl", "counter.andl", "gspn.andl", "immediate_throughput.andl",
                          "vanishing_chain.andl", "vanishing_fan.andl", "vanishing_start.andl", "onoff.andl"}) {
    SCOPED_TRACE(net);
    kelvor::test::TempDir tmp;
    // Both runs take these same options, so the net file is the only difference between them.
    const std::vector<std::string> transient{"--memory-dd=0",       "--transient=1.5",        "--print-results",
                                             "--vector-format=CSV", "--precision-results=12", "--print-states"};
    std::vector<std::string> direct{"--net-file=" + fixture(net)};
    direct.insert(direct.end(), transient.begin(), transient.end());
    const Outcome d = kelvor(direct, tmp);
    ASSERT_EQ(d.status, 0) << d.err;
    const Outcome e =
        kelvor({"--net-file=" + fixture(net), "--memory-dd=0", "--export-andl=" + tmp.file("p.andl")}, tmp);
    ASSERT_EQ(e.status, 0) << e.err;
    std::vector<std::string> back{"--net-file=" + tmp.file("p.andl")};
    back.insert(back.end(), transient.begin(), transient.end());
    const Outcome b = kelvor(back, tmp);
    ASSERT_EQ(b.status, 0) << b.err << "\n" << kelvor::test::readFile(tmp.file("p.andl"));
    expectSame(byMarking(d), byMarking(b), 1e-9);
  }
}

// --- a strict reader of the PRISM modules the export writes ---

// PRISM's words, which no variable, action or module may be called.
bool prismWord(const std::string& name) {
  // The blanks around the name make this a search for whole words: "mi" is not found although
  // "min" is. For that the list begins and ends with a blank, and each piece of the literal must
  // keep its last blank when words are added. Case matters, as "Pmax" is listed and "pmax" is not.
  static const std::string words =
      " A C E F G I P R S U W X bool clock const ctmc double dtmc endinit endinvariant endmodule endobservables "
      "endrewards endsystem false filter formula func global init invariant int label max mdp min module "
      "nondeterministic observable observables of Pmax Pmin pomdp popta prob probabilistic pta rate rewards Rmax "
      "Rmin stochastic system true ";
  return words.find(" " + name + " ") != std::string::npos;
}

// Each value is carried as a double, with truth values as 1 and 0, and its type is kept beside it.
// This lets eval and its callers refuse what PRISM's typing refuses, even where the number itself
// would do.
struct Value {
  enum Type { Int, Double, Bool } type;
  double v;
};

// Which fields count depends on op: value and integer for Number, var as a position in the model's
// variables for Var, function for Call, and args for the operands of the rest. Unused fields keep
// their defaults.
struct Expr {
  enum Op { Number, Var, Neg, Add, Sub, Mul, Div, Lt, Le, Gt, Ge, Eq, Ne, And, Or, Not, Call, True, False } op;
  double value = 0;
  bool integer = false;
  size_t var = 0;
  std::string function;
  std::vector<Expr> args;
};

// The constructor reads the whole text or throws, so an existing model is complete and its
// expressions name only declared variables. A state is a vector with one number per variable, in
// the order of variables; eval takes such a vector and changes nothing.
class PrismModel {
 public:
  struct Variable {
    std::string name;
    long low, high, init;
  };
  // The action is empty for a command without a label. Updates pair a variable's position with its
  // new value; a variable not listed keeps its value, and "true" leaves the list empty.
  struct Command {
    std::string action;
    Expr guard, rate;
    std::vector<std::pair<size_t, Expr>> updates;
  };

  explicit PrismModel(const std::string& text) {
    tokenize(text);
    expect("ctmc");
    expect("module");
    const std::string module = name("module");
    // At the end of the text peek gives an empty string, which does not end this loop, but name
    // then throws, so a text cut short cannot loop forever.
    while (peek() != "[" && peek() != "endmodule") {
      Variable v;
      v.name = name("variable");
      if (index_.count(v.name) != 0) fail("variable " + v.name + " twice");
      expect(":");
      expect("[");
      v.low = integer();
      expect("..");
      v.high = integer();
      expect("]");
      expect("init");
      v.init = integer();
      expect(";");
      if (v.low > v.init || v.init > v.high) fail("initial value out of range for " + v.name);
      // The size before the push is the position the variable is about to take: the first gets 0.
      // Every state vector and every Expr of kind Var relies on this numbering.
      index_[v.name] = variables.size();
      variables.push_back(v);
    }
    // This can be checked only here, once all variables are known, because the module's name comes
    // first in the text.
    if (index_.count(module) != 0) fail("module named like a variable");
    while (peek() == "[") {
      next();
      Command c;
      if (peek() != "]") c.action = name("action");
      // A command without a label passes, since name never lets an empty name into index_.
      if (index_.count(c.action) != 0) fail("action " + c.action + " named like a variable");
      expect("]");
      c.guard = expression();
      expect("->");
      c.rate = expression();
      expect(":");
      if (peek() == "true") {
        next();
      } else {
        for (;;) {
          expect("(");
          const std::string target = next();
          if (index_.count(target) == 0) fail("update of an unknown variable " + target);
          expect("'");
          expect("=");
          c.updates.emplace_back(index_.at(target), expression());
          expect(")");
          if (peek() != "&") break;
          next();
        }
      }
      expect(";");
      commands.push_back(std::move(c));
    }
    expect("endmodule");
    if (pos_ != tokens_.size()) fail("text after endmodule");
  }

  // Evaluates the tree recursively in state s. Types are checked as operands are evaluated, and &
  // and | skip the right operand once the left one decides, so "x > 0 & 5 / x > 1" does not divide
  // when x is 0.
  Value eval(const Expr& e, const std::vector<long>& s) const {
    auto num = [&](const Expr& x) {
      const Value v = eval(x, s);
      if (v.type == Value::Bool) fail("a truth value where PRISM needs a number");
      return v;
    };
    auto truth = [&](const Expr& x) {
      const Value v = eval(x, s);
      if (v.type != Value::Bool) fail("a number where PRISM needs a truth value");
      return v.v != 0;
    };
    switch (e.op) {
      case Expr::Number: return {e.integer ? Value::Int : Value::Double, e.value};
      case Expr::Var: return {Value::Int, static_cast<double>(s[e.var])};
      case Expr::True: return {Value::Bool, 1};
      case Expr::False: return {Value::Bool, 0};
      case Expr::Neg: {
        const Value a = num(e.args[0]);
        return {a.type, -a.v};
      }
      case Expr::Add:
      case Expr::Sub:
      case Expr::Mul: {
        const Value a = num(e.args[0]), b = num(e.args[1]);
        const double v = e.op == Expr::Add ? a.v + b.v : e.op == Expr::Sub ? a.v - b.v : a.v * b.v;
        // The result is an integer only if both operands are: 2 * 3 is an integer, 2 * 3.0 is a
        // double of the same value.
        return {a.type == Value::Int && b.type == Value::Int ? Value::Int : Value::Double, v};
      }
      // Division gives a double even when it comes out even, so an update to 4 / 2 is refused by
      // the test unless floor, ceil or round makes it an integer again.
      case Expr::Div: return {Value::Double, num(e.args[0]).v / num(e.args[1]).v};
      case Expr::Lt: return {Value::Bool, num(e.args[0]).v < num(e.args[1]).v ? 1.0 : 0.0};
      case Expr::Le: return {Value::Bool, num(e.args[0]).v <= num(e.args[1]).v ? 1.0 : 0.0};
      case Expr::Gt: return {Value::Bool, num(e.args[0]).v > num(e.args[1]).v ? 1.0 : 0.0};
      case Expr::Ge: return {Value::Bool, num(e.args[0]).v >= num(e.args[1]).v ? 1.0 : 0.0};
      case Expr::Eq: return {Value::Bool, num(e.args[0]).v == num(e.args[1]).v ? 1.0 : 0.0};
      case Expr::Ne: return {Value::Bool, num(e.args[0]).v != num(e.args[1]).v ? 1.0 : 0.0};
      case Expr::And: return {Value::Bool, truth(e.args[0]) && truth(e.args[1]) ? 1.0 : 0.0};
      case Expr::Or: return {Value::Bool, truth(e.args[0]) || truth(e.args[1]) ? 1.0 : 0.0};
      case Expr::Not: return {Value::Bool, truth(e.args[0]) ? 0.0 : 1.0};
      case Expr::Call: break;
    }
    std::vector<Value> a;
    for (const Expr& x : e.args) a.push_back(num(x));
    const bool ints = std::all_of(a.begin(), a.end(), [](const Value& v) { return v.type == Value::Int; });
    const std::string& f = e.function;
    if (f == "min" || f == "max") {
      double v = a[0].v;
      for (const Value& x : a) v = f == "min" ? std::min(v, x.v) : std::max(v, x.v);
      // One double among the arguments makes the result a double: min(2, 3.5) is 2 but not an
      // integer.
      return {ints ? Value::Int : Value::Double, v};
    }
    if (f == "floor") return {Value::Int, std::floor(a[0].v)};
    if (f == "ceil") return {Value::Int, std::ceil(a[0].v)};
    // Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
    if (f == "round") return {Value::Int, std::floor(a[0].v + 0.5)};
    if (f == "mod") {
      if (!ints) fail("mod of numbers that are not integers");
      if (a[1].v == 0) fail("mod by 0");
      return {Value::Int, std::fmod(a[0].v, a[1].v)};
    }
    if (f == "pow") {
      // With integer arguments the result is typed as an integer, which 2 to the power -1 could
      // not be. pow(2.0, -1) passes and gives 0.5.
      if (ints && a[1].v < 0) fail("an integer raised to a negative integer");
      return {ints ? Value::Int : Value::Double, std::pow(a[0].v, a[1].v)};
    }
    return {Value::Double, std::log(a[0].v) / std::log(a[1].v)};  // log(x, base)
  }

  std::vector<Variable> variables;
  std::vector<Command> commands;

 private:
  // All complaints about the text and its types end here as one exception, which the test catches
  // to show the message together with the exported text.
  [[noreturn]] static void fail(const std::string& why) { throw std::runtime_error(why); }

  void tokenize(const std::string& text) {
    // The first symbol that fits is taken, so the two-character ones must stand before their
    // one-character beginnings; otherwise "<=" would fall apart into "<" and "=".
    static const std::vector<std::string> symbols = {"->", "..", "<=", ">=", "!=", "(", ")", "[", "]", ",", ";", ":",
                                                     "'",  "=",  "<",  ">",  "&",  "|", "!", "+", "-", "*", "/"};
    size_t i = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++i;
      } else if (text.compare(i, 2, "//") == 0) {
        i = text.find('\n', i);
        if (i == std::string::npos) i = text.size();
      } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        size_t j = i;
        while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
        tokens_.push_back(text.substr(i, j - i));
        i = j;
      } else if (std::isdigit(static_cast<unsigned char>(c))) {
        // PRISM's literals: digits, a fraction only with digits after the
        // point, an exponent with digits.
        static const std::regex number(R"(^\d+(\.\d+)?([eE][-+]?\d+)?)");
        std::smatch m;
        // Matching on a short copy avoids copying the rest of the text for each number. In "0..5"
        // the match stops after 0, because the point is not followed by a digit, and ".." is left
        // to be read as a symbol.
        const std::string rest = text.substr(i, 64);
        std::regex_search(rest, m, number);
        tokens_.push_back(m.str());
        i += m.length();
      } else {
        bool found = false;
        for (const std::string& s : symbols)
          if (text.compare(i, s.size(), s) == 0) {
            tokens_.push_back(s);
            i += s.size();
            found = true;
            break;
          }
        if (!found) fail(std::string("a character PRISM does not know: ") + c);
      }
    }
  }
  // No token is empty, so the empty string can stand for the end of the text. Looking ahead is
  // thus allowed at the end, while next throws there.
  std::string peek() const { return pos_ < tokens_.size() ? tokens_[pos_] : ""; }
  std::string next() {
    if (pos_ >= tokens_.size()) fail("the text ends early");
    return tokens_[pos_++];
  }
  void expect(const std::string& t) {
    const std::string got = next();
    if (got != t) fail("\"" + t + "\" expected, \"" + got + "\" found");
  }
  std::string name(const char* what) {
    const std::string n = next();
    if (n.empty() || !(std::isalpha(static_cast<unsigned char>(n[0])) || n[0] == '_'))
      fail(std::string("no name for the ") + what + ": " + n);
    if (prismWord(n)) fail(std::string("a word of PRISM names the ") + what + ": " + n);
    return n;
  }
  // Takes digits only. A minus sign is a token of its own, so a negative bound or initial value is
  // refused here.
  long integer() {
    const std::string n = next();
    if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos) fail("no integer: " + n);
    return std::stol(n);
  }

  Expr binary(Expr::Op op, Expr a, Expr b) {
    Expr e{op, 0, false, 0, {}, {}};
    e.args = {std::move(a), std::move(b)};
    return e;
  }
  // From here down each level calls the next tighter one: |, &, !, comparison, sum, product, sign,
  // and last the single operand. The order of the calls is the precedence, so a new operator must
  // go in at the right level.
  Expr expression() {
    Expr e = conjunction();
    while (peek() == "|") {
      next();
      e = binary(Expr::Or, std::move(e), conjunction());
    }
    return e;
  }
  Expr conjunction() {
    Expr e = negation();
    while (peek() == "&") {
      next();
      e = binary(Expr::And, std::move(e), negation());
    }
    return e;
  }
  // The ! takes a whole comparison: "!x = 1" is read as !(x = 1), not as (!x) = 1.
  Expr negation() {
    if (peek() != "!") return relation();
    next();
    Expr e{Expr::Not, 0, false, 0, {}, {}};
    e.args = {negation()};
    return e;
  }
  // At most one comparison is read. In "a < b < c" the second "<" is left over, and the caller
  // fails on it when it expects its own next token.
  Expr relation() {
    Expr e = sum();
    static const std::map<std::string, Expr::Op> ops = {{"<", Expr::Lt},  {"<=", Expr::Le}, {">", Expr::Gt},
                                                        {">=", Expr::Ge}, {"=", Expr::Eq},  {"!=", Expr::Ne}};
    const auto op = ops.find(peek());
    if (op == ops.end()) return e;
    next();
    return binary(op->second, std::move(e), sum());
  }
  // The tree grows to the left, so 8 - 3 - 2 is (8 - 3) - 2 = 3. Reading the right side by
  // recursion would give 7.
  Expr sum() {
    Expr e = product();
    while (peek() == "+" || peek() == "-") {
      const Expr::Op op = next() == "+" ? Expr::Add : Expr::Sub;
      e = binary(op, std::move(e), product());
    }
    return e;
  }
  Expr product() {
    Expr e = unary();
    while (peek() == "*" || peek() == "/") {
      const Expr::Op op = next() == "*" ? Expr::Mul : Expr::Div;
      e = binary(op, std::move(e), unary());
    }
    return e;
  }
  Expr unary() {
    if (peek() != "-") return primary();
    next();
    Expr e{Expr::Neg, 0, false, 0, {}, {}};
    e.args = {unary()};
    return e;
  }
  Expr primary() {
    const std::string t = next();
    if (t == "(") {
      Expr e = expression();
      expect(")");
      return e;
    }
    if (t == "true") return Expr{Expr::True, 0, false, 0, {}, {}};
    if (t == "false") return Expr{Expr::False, 0, false, 0, {}, {}};
    if (std::isdigit(static_cast<unsigned char>(t[0]))) {
      Expr e{Expr::Number, 0, false, 0, {}, {}};
      e.value = std::stod(t);
      e.integer = t.find_first_not_of("0123456789") == std::string::npos;
      return e;
    }
    // Each function has its least and greatest number of arguments. eval reads a[0] and a[1]
    // without a check and takes whatever is left at its end for log, so a function added here
    // needs its own case there.
    static const std::map<std::string, std::pair<size_t, size_t>> functions = {
        {"min", {2, 99}},  {"max", {2, 99}}, {"floor", {1, 1}}, {"ceil", {1, 1}},
        {"round", {1, 1}}, {"pow", {2, 2}},  {"mod", {2, 2}},   {"log", {2, 2}}};
    // The bracket decides between function and variable: a name before "(" must be in the table,
    // and "min" without one is looked up as a variable and refused.
    if (peek() == "(") {
      const auto f = functions.find(t);
      if (f == functions.end()) fail("a function PRISM does not have: " + t);
      next();
      Expr e{Expr::Call, 0, false, 0, {}, {}};
      e.function = t;
      e.args.push_back(expression());
      while (peek() == ",") {
        next();
        e.args.push_back(expression());
      }
      expect(")");
      if (e.args.size() < f->second.first || e.args.size() > f->second.second) fail("arguments of " + t);
      return e;
    }
    const auto v = index_.find(t);
    if (v == index_.end()) fail("an unknown name: " + t);
    Expr e{Expr::Var, 0, false, 0, {}, {}};
    e.var = v->second;
    return e;
  }

  std::vector<std::string> tokens_;
  size_t pos_ = 0;
  std::map<std::string, size_t> index_;
};

// The nets with rates: stochastic nets, plain or coloured, without the
// immediate, deterministic or scheduled transitions PRISM's CTMCs lack.
std::vector<fs::path> ratedNets() {
  // Nets that give no chain: q grows without bound; rates the unfolder
  // refuses.
  static const std::set<std::string> noChain = {"rates.candl", "rate_unique.candl", "rate_syntax.candl",
                                                "rate_guard.candl"};
  std::vector<fs::path> nets;
  for (const std::string& dir : {std::string(KELVOR_EXAMPLES), std::string(KELVOR_E2E_FIXTURES)})
    for (const auto& entry : fs::directory_iterator(dir)) {
      const fs::path p = entry.path();
      if ((p.extension() != ".andl" && p.extension() != ".candl") || noChain.count(p.filename().string()) != 0)
        continue;
      std::string text = kelvor::test::readFile(p.string());
      text = std::regex_replace(text, std::regex("//[^\n]*"), "");
      std::istringstream in(text);
      std::string kind;
      in >> kind;
      // The kind is the first word of the file once its line comments are gone. Removing them also
      // keeps a transition type named only in a comment from excluding a net.
      if (kind != "spn" && kind != "colspn") continue;
      if (text.find("ImmediateFiring") != std::string::npos || text.find("DeterministicFiring") != std::string::npos ||
          text.find("ScheduledFiring") != std::string::npos)
        continue;
      nets.push_back(p);
    }
  // The order of a directory listing is unspecified; sorting makes the tests visit the nets in the
  // same order on each run.
  std::sort(nets.begin(), nets.end());
  return nets;
}

// The net's place names of the PRISM names the file lists as renamed.
std::map<std::string, std::string> renamedPlaces(const std::string& text) {
  // The line "// place a.b is a_b" gives the entry a_b -> a.b, from the PRISM name back to the
  // net's. The tokenizer skips such lines as comments, so this function reads the text itself.
  std::map<std::string, std::string> back;
  static const std::regex line(R"(^// place (\S+) is (\S+)$)");
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_match(l, m, line)) back[m[2]] = m[1];
  }
  return back;
}

TEST(Prism, TheExportOfEveryNetWithRatesIsPrismsLanguageWithTheProgramsChain) {
  const std::vector<fs::path> nets = ratedNets();
  // Without a lower limit, a wrong or empty directory would let the loop below pass with nothing
  // checked.
  ASSERT_GE(nets.size(), 10u);
  for (const fs::path& net : nets) {
    SCOPED_TRACE(net.filename().string());
    kelvor::test::TempDir tmp;
    // One run gives the export, the states and the rates, so the indices in the printed states and
    // in the printed rates belong to the same numbering.
    const Outcome r = kelvor({"--net-file=" + net.string(), "--memory-dd=0", "--export-prism=" + tmp.file("m.sm"),
                              "--print-states", "--print-rates"},
                             tmp);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = kelvor::test::readFile(tmp.file("m.sm"));
    std::unique_ptr<PrismModel> model;
    try {
      model = std::make_unique<PrismModel>(text);
    } catch (const std::exception& e) {
      FAIL() << e.what() << "\n" << text;
    }
    // The program's states by marking and its rates by state pair.
    std::map<Marking, unsigned long> index;
    for (const auto& [i, m] : printedStates(r.out)) index[m] = i;
    std::map<std::pair<unsigned long, unsigned long>, double> rates;
    // One row per line: "[i][j] = v" for each entry.
    static const std::regex entry(R"(\[(\d+)\]\[(\d+)\] = ([-+0-9.eE]+))");
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), entry); it != std::sregex_iterator(); ++it)
      rates[{std::stoul((*it)[1]), std::stoul((*it)[2])}] += std::stod((*it)[3]);
    // The chain's edges are the positive rates between different markings:
    // a self-loop leaves nothing, a rate-0 arc leads nowhere.
    for (auto it = rates.begin(); it != rates.end();)
      it = it->first.first == it->first.second || !(it->second > 0) ? rates.erase(it) : std::next(it);
    const std::map<std::string, std::string> back = renamedPlaces(text);
    const auto marking = [&](const std::vector<long>& s) {
      Marking m;
      for (size_t v = 0; v < s.size(); ++v) {
        const std::string& name = model->variables[v].name;
        // Places with 0 tokens are left out, as in the state printout; otherwise no marking with
        // an empty place would be found in index.
        if (s[v] != 0) m[back.count(name) != 0 ? back.at(name) : name] = static_cast<unsigned>(s[v]);
      }
      return m;
    };
    // PRISM's chain: what the commands reach from the initial values.
    std::vector<long> init;
    for (const auto& v : model->variables) init.push_back(v.init);
    std::set<std::vector<long>> seen{init};
    std::queue<std::vector<long>> todo;
    todo.push(init);
    std::map<std::pair<unsigned long, unsigned long>, double> prismRates;
    try {
      // The limit ends the search for a model whose states do not stop growing.
      while (!todo.empty() && seen.size() <= 200000) {
        const std::vector<long> s = todo.front();
        todo.pop();
        ASSERT_EQ(index.count(marking(s)), 1u) << testing::PrintToString(marking(s));
        for (const auto& c : model->commands) {
          const Value g = model->eval(c.guard, s);
          if (g.type != Value::Bool) throw std::runtime_error("a guard that is no truth value");
          // A command whose guard is false is left before its rate and updates are evaluated, as
          // these may be out of range or undefined in such a state.
          if (g.v == 0) continue;
          const Value rate = model->eval(c.rate, s);
          if (rate.type == Value::Bool) throw std::runtime_error("a rate that is a truth value");
          std::vector<long> t = s;
          for (const auto& [v, e] : c.updates) {
            // The new values are computed from s and stored in t, so all updates of a command see
            // the old state: x' = y together with y' = x swaps the two.
            const Value x = model->eval(e, s);
            if (x.type != Value::Int) throw std::runtime_error("an update that is no integer");
            t[v] = static_cast<long>(x.v);
            if (t[v] < model->variables[v].low || t[v] > model->variables[v].high)
              throw std::runtime_error("an update out of the range of " + model->variables[v].name);
          }
          // Stands after the updates so that types and ranges are checked even for a rate of 0.
          // Such a command then adds neither an edge nor a state.
          if (!(rate.v > 0)) continue;
          // Commands that lead from one state to the same other state add up: 0.5 and 1.5 give an
          // edge of 2. A target the program does not know makes at() throw, which the catch below
          // reports.
          if (t != s) prismRates[{index.at(marking(s)), index.at(marking(t))}] += rate.v;
          if (seen.insert(t).second) todo.push(t);
        }
      }
    } catch (const std::exception& e) {
      FAIL() << e.what() << "\n" << text;
    }
    // The program's states include the markings its net's arcs reach along
    // rate-0 ones; the chain reaches the others.
    std::set<unsigned long> reached{index.at(marking(init))};
    // Passes over the edges repeat until one adds nothing. From state 0 with the edges 0 -> 2, 1
    // -> 3 and 2 -> 1, the first pass adds 2 and 1, the second adds 3, and the third ends the
    // loop.
    for (bool grown = true; grown;) {
      grown = false;
      for (const auto& [at, v] : rates)
        if (reached.count(at.first) != 0 && reached.insert(at.second).second) grown = true;
    }
    // Comparing the numbers is enough, since each state in seen was already found among the
    // program's markings.
    EXPECT_EQ(seen.size(), reached.size());
    for (const auto& [at, v] : rates) {
      if (reached.count(at.first) == 0) continue;
      // An edge that PRISM's chain lacks reads as 0 and so fails. The tolerance grows with the
      // rate: 1e-6 up to a rate of 1, and 5e-4 for a rate of 500.
      EXPECT_NEAR(prismRates[at], v, 1e-6 * std::max(1.0, std::fabs(v))) << at.first << " -> " << at.second;
    }
    // The opposite direction finds edges that only PRISM's chain has; they read as 0 in rates.
    for (const auto& [at, v] : prismRates)
      EXPECT_NEAR(rates[at], v, 1e-6 * std::max(1.0, std::fabs(v))) << at.first << " -> " << at.second;
  }
}

// Looks through the same PATH that execvp uses in run, but skips its empty entries. An unset PATH
// counts as not found.
bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::istringstream dirs(path);
  for (std::string d; std::getline(dirs, d, ':');)
    if (!d.empty() && access((d + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

// PRISM is no Debian package: on most machines this skips.
TEST(Prism, PrismLoadsEveryExportWithTheSameStatesAndTransientValue) {
  if (!onPath("prism")) GTEST_SKIP() << "prism is not installed";
  for (const fs::path& net : ratedNets()) {
    SCOPED_TRACE(net.filename().string());
    kelvor::test::TempDir tmp;
    const Outcome r =
        kelvor({"--net-file=" + net.string(), "--memory-dd=0", "--export-prism=" + tmp.file("m.sm"), "--transient=1",
                "--print-results", "--vector-format=CSV", "--precision-results=12", "--print-states"},
               tmp);
    ASSERT_EQ(r.status, 0) << r.err;
    static const std::regex count(R"(#states (\d+))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, count));
    const unsigned long states = std::stoul(m[1]);
    // The probability of the initial marking at time 1.
    const std::string text = kelvor::test::readFile(tmp.file("m.sm"));
    const PrismModel model(text);
    const std::map<std::string, std::string> back = renamedPlaces(text);
    // Built as the state printout shows it, with the net's own place names and without empty
    // places, so that it can be compared with the printed markings.
    Marking initial;
    for (const auto& v : model.variables)
      if (v.init != 0) initial[back.count(v.name) != 0 ? back.at(v.name) : v.name] = static_cast<unsigned>(v.init);
    // Stays 0 if the initial marking has no line in the result vector.
    double own = 0;
    const auto vector = printedVector(r.out);
    for (const auto& [i, mk] : printedStates(r.out))
      if (mk == initial && vector.count(i) != 0) own = vector.at(i);
    // F[1,1] asks for the chance to be in the initial state at exactly time 1, which is what
    // --transient=1 computes for that marking. No shell is involved, so the quotes around init
    // reach PRISM as they are.
    const Outcome p = run("prism", {tmp.file("m.sm"), "-pf", "P=? [ F[1,1] \"init\" ]"}, tmp);
    ASSERT_EQ(p.status, 0) << p.out << p.err;
    static const std::regex prismStates(R"(States:\s+(\d+))");
    static const std::regex result(R"(Result:\s+([-+0-9.eE]+))");
    ASSERT_TRUE(std::regex_search(p.out, m, prismStates)) << p.out;
    EXPECT_EQ(std::stoul(m[1]), states);
    ASSERT_TRUE(std::regex_search(p.out, m, result)) << p.out;
    EXPECT_NEAR(std::stod(m[1]), own, 1e-6);
  }
}

}  // namespace
