/*
 * Prints a net section by section in a fixed order: header, functions, constants, places,
 * observers, transitions, coarse nodes and the closing brace. The file overload opens the file and
 * passes it to the stream overload, which runs the section functions one after another. Each of
 * them writes straight to the stream and checks an element just before printing it, so a malformed
 * element stops the output in the middle. Empty sections leave no heading, except for the
 * constants.
 */
#include "common/andl/format/writer.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <vector>

#include "common/auxi/OutputRange.h"
#include "common/exc/Exc.h"

namespace vesk::andl {

namespace {

const char* const kIndent = "  ";
const char* const kDeepIndent = "    ";

// Being noreturn, it lets the checks and the default branches below end without a return or break
// of their own.
[[noreturn]] void fail(const char* msg) { throw vesk::exc::WriteExc(VESK_HERE, msg); }

// Writes the word of an element's kind before the element when it differs
// from the kind line written last in the section; kinds without a word
// write nothing and leave the last kind line as it was.
class KindLines {
 public:
  // The position of a word is the numeric value of its kind, so the lists passed in must follow
  // the order of the enumerators; a null pointer marks a kind without a word.
  explicit KindLines(std::vector<const char*> words) : words_(std::move(words)) {}

  void before(std::ostream& out, int kind) {
    // This test comes first because it also keeps the index inside words_. The initial last_ of -1
    // equals no kind that gets past it, so the first kind with a word is printed.
    if (kind < 0 || kind >= static_cast<int>(words_.size()) || words_[kind] == nullptr) return;
    if (kind == last_) return;
    out << words_[kind] << ":\n";
    last_ = kind;
  }

 private:
  std::vector<const char*> words_;
  int last_ = -1;
};

void writeHeader(std::ostream& out, const Net& net) {
  static const char* const kinds[] = {"pn", "xpn", "spn", "gspn", "xspn", "cpn", "hpn", "tpn"};
  if (net.name_.empty()) fail("Net::output - name_ is empty!");
  const int type = static_cast<int>(net.type_);
  // The range check must precede the table lookup below. The bound 7 is the last index of kinds
  // and has to grow with the table; a type_ of 3, for example, prints "gspn".
  if (type < 0 || type > 7) fail("Net::output - type_ is wrong!");
  out << kinds[type] << "  [" << net.name_ << "]\n{\n";
}

void writeFunctions(std::ostream& out, const Net& net) {
  if (net.functions_.empty()) return;
  out << "functions"
      << ":\n";
  for (const auto& f : net.functions_) {
    if (f->name_.empty()) fail("Function::output - name_ is empty!");
    if (f->body_.empty()) fail("Function::output - body_ is empty!");
    out << kIndent << f->name_ << "(" << f->params_ << ")"
        << " = " << f->body_ << ";\n";
  }
  out << "\n";
}

// Unlike the other sections, this one writes its heading even when the net has neither value sets
// nor constants; only the blank line at the end depends on there being constants.
void writeConstants(std::ostream& out, const Net& net) {
  out << "constants:\n";
  if (!net.valuesets_.empty()) {
    out << kIndent << "valuesets[";
    vesk::aux::outputRange(out, net.valuesets_, ":", "", "");
    out << "]\n";
  }
  const std::string* lastGroup = nullptr;
  for (const auto& c : net.constants_) {
    // A group heading appears only when the group changes: groups a, a, b give "a:" before the
    // first constant and "b:" before the third. A constant without a group prints no heading and
    // leaves lastGroup alone. The pointer refers to the constant's own string, so the net must not
    // change during the loop.
    if (!c->group_.empty() && (!lastGroup || *lastGroup != c->group_)) {
      out << c->group_ << ":\n";
      lastGroup = &c->group_;
    }
    if (c->name_.empty()) fail("Constant::output - name_ is empty!");
    out << kIndent;
    switch (c->type_) {
      case ConstType::integer: out << "int"; break;
      case ConstType::real: out << "double"; break;
      default: fail("Constant::output - type_ is wrong!");
    }
    out << " " << c->name_;
    // The number of values decides the form: none leaves a bare declaration such as "int N;", one
    // follows the equals sign directly, and several go into brackets.
    if (c->values_.size() == 1) {
      // A lone empty value would read back as "= ;", which the parser
      // rejects; "[]" reads back as exactly one empty value.
      out << " = " << (c->values_.front().empty() ? "[]" : c->values_.front());
    } else if (c->values_.size() > 1) {
      out << " = [";
      vesk::aux::outputRange(out, c->values_, ":", "", "");
      out << "]";
    }
    out << ";\n";
  }
  if (!net.constants_.empty()) out << "\n";
}

void writePlaces(std::ostream& out, const Net& net) {
  if (net.places_.empty()) return;
  out << "places"
      << ":\n";
  // With kinds 1, 1, 2, 0, 1 the lines "discrete:", "continuous:" and "discrete:" come before the
  // first, third and fifth place; kind 0 has no word.
  KindLines kinds({nullptr, "discrete", "continuous"});
  for (const auto& p : net.places_) {
    kinds.before(out, static_cast<int>(p->type_));
    if (p->name_.empty()) fail("Place::output - name_ is empty!");
    out << kIndent << p->name_;
    if (p->fixed_) out << "{fix}";
    if (!p->marking_.empty()) out << " = " << p->marking_;
    out << ";\n";
  }
  out << "\n";
}

void writeObservers(std::ostream& out, const Net& net) {
  if (net.observers_.empty()) return;
  out << "observers"
      << ":\n";
  KindLines kinds({"place", "transition"});
  for (const auto& o : net.observers_) {
    kinds.before(out, o->type_);
    if (o->name_.empty()) fail("Observer::output - name_ is empty!");
    if (o->function_.empty()) fail("Observer::output - function_ is empty!");
    out << kIndent << o->name_ << " = " << o->function_ << ";\n";
  }
  out << "\n";
}

// A bare condition prints as "[p]", the others with operator and value, as in "[p >= 2]".
void writeCondition(std::ostream& out, const Condition& c) {
  out << "[";
  if (c.place_.empty()) fail("Condition::output - place_ is empty!");
  out << c.place_;
  switch (c.type_) {
    case CondType::bare: break;
    case CondType::equal: out << " = " << c.value_; break;
    case CondType::less: out << " < " << c.value_; break;
    case CondType::atLeast: out << " >= " << c.value_; break;
    default: fail("Condition::output - type_ is wrong!");
  }
  out << "]";
}

// The operator and the value are both required here, giving for example "[p + 2]".
void writeUpdate(std::ostream& out, const Update& u) {
  out << "[";
  if (u.place_.empty()) fail("Update::output - place_ is empty!");
  out << u.place_ << " ";
  switch (u.type_) {
    case UpdateType::set: out << "="; break;
    case UpdateType::increase: out << "+"; break;
    case UpdateType::decrease: out << "-"; break;
    default: fail("Update::output - type_ is wrong!");
  }
  if (u.value_.empty()) fail("Update::output - value_ is empty!");
  out << " " << u.value_ << "]";
}

// Each transition takes a line for its name, one for conditions, one for updates, an optional one
// for the function and a closing ";". The first two colon lines are written even when their lists
// are null or empty, because only their position tells conditions from updates.
void writeTransitions(std::ostream& out, const Net& net) {
  if (net.transitions_.empty()) return;
  out << "transitions"
      << ":\n";
  KindLines kinds({nullptr, "stochastic", "immediate", "scheduled", "deterministic", "continuous"});
  for (const auto& t : net.transitions_) {
    kinds.before(out, static_cast<int>(t->type_));
    if (t->name_.empty()) fail("Transition::output - name_ is empty!");
    out << kIndent << t->name_;
    if (t->reversible_) out << "{rev}";
    out << "\n" << kDeepIndent << ": ";
    if (t->conditions_) {
      bool first = true;
      for (const auto& c : *t->conditions_) {
        if (!first) out << " & ";
        first = false;
        writeCondition(out, *c);
      }
    }
    out << "\n" << kDeepIndent << ": ";
    if (t->updates_) {
      bool first = true;
      for (const auto& u : *t->updates_) {
        if (!first) out << " & ";
        first = false;
        writeUpdate(out, *u);
      }
    }
    out << "\n";
    if (!t->function_.empty()) out << kDeepIndent << ": " << t->function_ << "\n";
    out << kDeepIndent << ";\n";
  }
  out << "\n";
}

void writeCoarse(std::ostream& out, const Net& net) {
  if (net.coarse_.empty()) return;
  out << "coarse"
      << ":\n";
  KindLines kinds({"place", "transition"});
  for (const auto& c : net.coarse_) {
    kinds.before(out, c->type_);
    if (c->name_.empty()) fail("Coarse::output - name_ is empty!");
    out << kIndent << c->name_;
    // A single member is written without brackets, several inside them, and a coarse node without
    // members as its name alone.
    if (c->members_.size() == 1) {
      out << " = " << c->members_.front();
    } else if (c->members_.size() > 1) {
      out << " = [";
      vesk::aux::outputRange(out, c->members_, ":", "", "");
      out << "]";
    }
    out << ";\n";
  }
  out << "\n";
}

}  // namespace

bool writer::operator()(const std::string& fileName) const {
  // Checked before the file is opened, since opening truncates it: without a net an existing file
  // keeps its content.
  if (!net_) return false;
  std::ofstream file(fileName, std::ios::out | std::ios::trunc);
  if (!file.is_open()) {
    std::cout << "Error opening file " << fileName << std::endl;
    return false;
  }
  const bool written = (*this)(file);
  // Closing flushes the buffered text, so a late write error shows in the stream state only after
  // this call.
  file.close();
  if (file.fail()) {
    // A full disk or a failed close must not pass for a written net.
    std::cout << "Error writing file " << fileName << std::endl;
    return false;
  }
  return written;
}

bool writer::operator()(std::ostream& out) const {
  if (!net_) return false;
  try {
    const Net& net = *net_;
    writeHeader(out, net);
    writeFunctions(out, net);
    writeConstants(out, net);
    writePlaces(out, net);
    writeObservers(out, net);
    writeTransitions(out, net);
    writeCoarse(out, net);
    out << "}";
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    // Rethrows the original exception, so the caller still sees its exact type after the message
    // has been printed.
    throw;
  }
  return true;
}

}  // namespace vesk::andl
