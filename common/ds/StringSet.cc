/*
 * Turns texts such as p[1-3] into ordered sets of names and combines such sets. The constructor
 * splits the text at commas and gives each piece to readItem, which finds the parts with
 * partPattern, makes a SubString of each and lets a StringGenerator run through their product into
 * elems. readsWhole relies on the same splitting and pattern, so a change to the syntax reaches
 * both. The set operations work on the finished names and no longer know the generators.
 */
#include "common/ds/StringSet.h"

#include <boost/regex.hpp>

#include <iterator>
#include <ostream>
#include <utility>
#include <vector>

#include "common/auxi/TextHelpers.h"
#include "common/exc/Exc.h"
#include "common/exc/LogIt.h"

namespace vesk::ds {

namespace {

// One part of a generated name: a fixed text, or the texts of `minLen` to
// `maxLen` characters over a character class, produced by an odometer whose
// last position turns fastest.
class SubString {
 public:
  // kCycleDone means that text holds the last text of the cycle while indices already stand on the
  // first one again; the following step() returns to kRunning.
  enum State { kFixed = 0, kNotStarted = 1, kRunning = 2, kCycleDone = 3 };

  static SubString fixed(const std::string& text) {
    SubString s;
    s.state = kFixed;
    s.len = s.minLen = s.maxLen = static_cast<uint32_t>(text.size());
    s.text = text;
    return s;
  }

  static SubString charClass(std::vector<char> chars, uint32_t minLen, uint32_t maxLen) {
    SubString s;
    s.state = kNotStarted;
    s.minLen = minLen;
    s.maxLen = maxLen;
    s.chars = std::move(chars);
    return s;
  }

  // Must run before the first step(), because indices is still empty after charClass() and the
  // first text would otherwise have length 0 whatever minLen says.
  void restart() {
    len = minLen;
    indices.assign(len, 0);
  }

  // Produces the current text and advances to the next one.
  void step() {
    // Set first, so that only the step producing the last text ends in kCycleDone. For [ab](:2)
    // the texts are the empty one, a, b, aa, ab, ba, bb, and the step that gives bb sets
    // kCycleDone.
    state = kRunning;
    text.clear();
    for (uint32_t i : indices) text += chars[i];
    size_t pos = indices.size();
    while (pos > 0) {
      --pos;
      if (++indices[pos] < chars.size()) return;
      indices[pos] = 0;
    }
    // Every position wrapped: the next length, or back to the first one.
    if (len == maxLen) {
      len = minLen;
      state = kCycleDone;
    } else {
      ++len;
    }
    indices.assign(len, 0);
  }

  int32_t state = kNotStarted;
  uint32_t len = 0;
  uint32_t minLen = 0;
  uint32_t maxLen = 0;
  std::vector<char> chars;
  // One index into chars per position, already advanced to the text that the next step() will
  // produce.
  std::vector<uint32_t> indices;
  std::string text;
};

// The product of the parts of one item; the first class part turns fastest.
class StringGenerator {
 public:
  // kCarry asks the next class part to turn; kAbsorbed says that a part turned without wrapping,
  // so the parts after it keep their texts.
  enum State { kFresh = 1, kAbsorbed = 2, kCarry = 3 };

  explicit StringGenerator(std::vector<SubString> p) : parts(std::move(p)) {
    for (const SubString& s : parts) total += s.maxLen;
  }

  // The first call starts every class part. Later calls need state set to kCarry beforehand and
  // work like a counter: [ab][12] gives a1, b1, a2, b2. If state is still kCarry afterwards, every
  // class part has wrapped and current repeats the first text.
  void step() {
    current.clear();
    current.reserve(total);
    for (SubString& part : parts) {
      if (part.state == SubString::kNotStarted) {
        part.restart();
        part.step();
      } else if (part.state != SubString::kFixed && state == kCarry) {
        // Tested before part.step(), which overwrites the part's state. A part in kCycleDone goes
        // back to its first text and leaves the carry to the next class part.
        if (part.state != SubString::kCycleDone) state = kAbsorbed;
        part.step();
      }
      current += part.text;
    }
  }

  int32_t state = kFresh;
  uint64_t total = 0;
  std::string current;
  std::vector<SubString> parts;
};

const boost::regex& partPattern() {
  // The counted forms stand before the plain class because the first matching alternative wins;
  // otherwise [ab](2) would match as [ab] and lose its count. readItem depends on the group
  // numbers: 1 name, 2 fixed count, 3 count range, 4 plain class.
  static const boost::regex pattern(
      "([_a-zA-Z][_a-zA-Z0-9]*)|(\\[[_a-zA-Z0-9-]+\\]\\([0-9]+\\))|"
      "(\\[[_a-zA-Z0-9-]+\\]\\([0-9]*:[0-9]+\\))|(\\[[_a-zA-Z0-9-]+\\])");
  return pattern;
}

// The characters of "[class]...": ranges x-y expanded (nothing when y comes
// before x), a "-" before the closing bracket or without a left partner taken
// as itself, repetitions kept.
std::vector<char> classChars(const std::string& part) {
  const std::string cls = part.substr(1, part.find(']') - 1);
  std::vector<char> chars;
  for (size_t i = 0; i < cls.size();) {
    if (i + 1 < cls.size() && cls[i + 1] == '-') {
      if (i + 2 < cls.size()) {
        const auto from = static_cast<unsigned char>(cls[i]);
        const auto to = static_cast<unsigned char>(cls[i + 2]);
        for (unsigned c = from; c <= to; ++c) chars.push_back(static_cast<char>(c));
        i += 3;
      } else {
        chars.push_back(cls[i]);
        i += 2;
      }
    } else {
      chars.push_back(cls[i]);
      ++i;
    }
  }
  return chars;
}

// The text between "(" and ")" of a counted class part.
std::string countText(const std::string& part) {
  const size_t open = part.find('(');
  // Drops both parentheses: for [ab](1:2) open is 4 and the size 9, so 3 characters from position
  // 5 remain, 1:2.
  return part.substr(open + 1, part.size() - open - 2);
}

void logChange(const char* op, const std::string& a, const std::string& b) {
  vesk::aux::logIt(vesk::aux::logDEBUG1, true) << a << op << b;
}

// The items of a text form: the comma-separated pieces inside the braces.
std::vector<std::string> textItems(const std::string& text) {
  std::string inner = text;
  if (text.size() >= 2 && text.front() == '{' && text.back() == '}') inner = text.substr(1, text.size() - 2);
  std::vector<std::string> items;
  vesk::aux::tokenize(inner, items, ",");
  return items;
}

}  // namespace

StringSet::StringSet(const std::string& text) {
  for (const std::string& item : textItems(text)) readItem(item);
}

bool StringSet::readsWhole(const std::string& text) {
  const boost::sregex_iterator end;
  for (const std::string& item : textItems(text)) {
    const size_t first = item.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    const std::string trimmed = item.substr(first, item.find_last_not_of(" \t") - first + 1);
    std::string read;
    // Skipped characters are missing from the joined matches, so the comparison fails: "p 1"
    // yields only "p".
    for (boost::sregex_iterator m(trimmed.begin(), trimmed.end(), partPattern()); m != end; ++m) read += m->str();
    if (read != trimmed) return false;
  }
  return true;
}

void StringSet::readItem(const std::string& item) {
  std::vector<SubString> parts;
  bool yieldsNothing = false;
  const boost::sregex_iterator end;
  for (boost::sregex_iterator m(item.begin(), item.end(), partPattern()); m != end; ++m) {
    const std::string found = m->str();
    if ((*m)[1].matched) {
      parts.push_back(SubString::fixed(found));
      continue;
    }
    uint32_t minLen = 1;
    uint32_t maxLen = 1;
    if ((*m)[2].matched) {
      minLen = maxLen = static_cast<uint32_t>(std::stoi(countText(found)));
    } else if ((*m)[3].matched) {
      const std::string counts = countText(found);
      const size_t colon = counts.find(':');
      minLen = colon == 0 ? 0 : static_cast<uint32_t>(std::stoi(counts.substr(0, colon)));
      maxLen = static_cast<uint32_t>(std::stoi(counts.substr(colon + 1)));
      // Bounds in reverse order are accepted: (3:1) means lengths 1 to 3, and (:2) means 0 to 2.
      if (maxLen < minLen) std::swap(minLen, maxLen);
    }
    std::vector<char> chars = classChars(found);
    if (chars.empty()) {
      // A class without characters (such as [z-a]) has only the empty text,
      // and that only when length 0 is allowed.
      if (minLen == 0)
        parts.push_back(SubString::fixed(""));
      else
        yieldsNothing = true;
      continue;
    }
    parts.push_back(SubString::charClass(std::move(chars), minLen, maxLen));
  }
  // One part without any text empties the whole product, so the item adds nothing even if its
  // other parts have texts.
  if (parts.empty() || yieldsNothing) return;

  StringGenerator gen(std::move(parts));
  gen.step();
  while (gen.state != StringGenerator::kCarry) {
    // The empty text, as from [ab](:1), is left out; pred and succ use the empty string to say
    // that there is no neighbour. Texts produced twice, as from [aa], collapse in the set.
    if (!gen.current.empty()) elems.insert(gen.current);
    gen.state = StringGenerator::kCarry;
    gen.step();
  }
}

StringSet& StringSet::operator=(const StringSet& o) {
  if (this == &o) return *this;
  elems = o.elems;
  // Once non-cyclic, a set stays so through assignments; the copy constructor, in contrast, takes
  // the other's flag as it is.
  cyclic = cyclic && o.cyclic;
  return *this;
}

std::string StringSet::pred(const std::string& name) const {
  const auto found = elems.find(name);
  if (found == elems.end()) return "";
  // The wrap goes to the largest name, so in a cyclic set with one name that name is its own
  // neighbour.
  if (found == elems.begin()) return cyclic ? *elems.rbegin() : "";
  return *std::prev(found);
}

std::string StringSet::succ(const std::string& name) const {
  const auto found = elems.find(name);
  if (found == elems.end()) return "";
  const auto next = std::next(found);
  if (next == elems.end()) return cyclic ? *elems.begin() : "";
  return *next;
}

const std::string& StringSet::operator[](uint64_t i) const {
  if (i >= elems.size()) throw vesk::functions::DomainErrorException(VESK_HERE);
  // Set iterators advance one element at a time, so the cost grows with i; iterate in order rather
  // than by index over a large set.
  return *std::next(elems.begin(), static_cast<std::ptrdiff_t>(i));
}

std::string StringSet::toString() const {
  std::string s = "{";
  for (auto it = elems.begin(); it != elems.end(); ++it) {
    if (it != elems.begin()) s += ",";
    s += *it;
  }
  return s + "}";
}

StringSet& StringSet::operator+=(const StringSet& o) {
  // Equality looks at the names only, so with equal names this set keeps its own flag, whatever
  // the flag of o.
  if (*this == o) return *this;
  const bool log = vesk::aux::loglevel() > 3;
  if (log) logChange(" += ", toString(), o.toString());
  elems.insert(o.elems.begin(), o.elems.end());
  cyclic = cyclic && o.cyclic;
  if (log) vesk::aux::logIt(vesk::aux::logDEBUG1, true) << toString();
  return *this;
}

StringSet& StringSet::operator*=(const StringSet& o) {
  if (*this == o || elems.empty()) return *this;
  if (o.elems.empty()) {
    elems.clear();
    return *this;
  }
  const bool log = vesk::aux::loglevel() > 3;
  if (log) logChange(" *= ", toString(), o.toString());
  // Erasing invalidates the iterator, so the loop continues from the one erase returns and
  // increments only past names it keeps.
  for (auto it = elems.begin(); it != elems.end();) {
    if (o.elems.count(*it) == 0)
      it = elems.erase(it);
    else
      ++it;
  }
  cyclic = cyclic && o.cyclic;
  if (log) vesk::aux::logIt(vesk::aux::logDEBUG1, true) << toString();
  return *this;
}

StringSet& StringSet::operator-=(const StringSet& o) {
  // Also covers s -= s, where the loop below would erase the very elements it is walking over.
  if (*this == o) {
    elems.clear();
    return *this;
  }
  if (o.elems.empty()) return *this;
  const bool log = vesk::aux::loglevel() > 3;
  if (log) logChange(" -= ", toString(), o.toString());
  for (const std::string& name : o.elems) elems.erase(name);
  cyclic = cyclic && o.cyclic;
  if (log) vesk::aux::logIt(vesk::aux::logDEBUG1, true) << toString();
  return *this;
}

}  // namespace vesk::ds
