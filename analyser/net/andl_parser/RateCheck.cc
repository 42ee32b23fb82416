/*
 * Decides whether a rate text can be used with a net, and remembers enough to spare parsing
 * similar texts again. RateChecker::fault compares a text with the last one that passed, then its
 * shape with the shapes that passed, and only then runs rateFault, which parses it and checks the
 * names in it. Faulty texts are not remembered, so each is explained afresh. What is remembered
 * holds for one net and its registered functions, so the owner must report additions through
 * addPlace or forget.
 */
#include "analyser/net/andl_parser/RateCheck.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>
#include <set>
#include <stdexcept>

#include "analyser/net/ptnet/PTNet.h"
#include "common/exc/Exc.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionExceptions.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/parser/FunctionParser.h"

namespace kelvor::net {

std::string plainMessage(const std::string& message) {
  const std::size_t first = message.find_first_not_of(" \n\t");
  if (first == std::string::npos) return "";
  const std::size_t last = message.find_last_not_of(" \n\t");
  return message.substr(first, last - first + 1);
}

std::string rateFault(const std::string& text, const kelvor::ptnet::PTNet& net,
                      const std::vector<std::string>& placeNames, vesk::functions::FunctionParser& parser) {
  if (text.empty()) return "";
  std::unique_ptr<vesk::functions::Function> f;
  try {
    f.reset(vesk::functions::parseFunctionString(parser, text));
  } catch (const vesk::exc::InterruptExc&) {
    // Must stay ahead of the broader handlers, so that an interrupt leaves the check instead of
    // being reported as a bad rate.
    throw;
  } catch (const vesk::exc::Exc& e) {
    return "is no function (" + plainMessage(e.getMsg()) + ")";
  } catch (const std::exception& e) {
    // A pattern that is no regular expression, too few arguments.
    return "is no function (" + plainMessage(e.what()) + ")";
  }
  // Has to come before getVariables: once functions and constants are replaced, a name still left
  // is a place or unknown.
  f->substituteFunctions(parser.getBuilder().registry());
  if (text.find("@{") != std::string::npos) {
    try {
      f->processRegularExpressions(placeNames);
    } catch (const vesk::functions::InvalidParameterListException&) {
      return "has a place pattern that matches no place";
    } catch (const std::runtime_error& e) {
      return "has a place pattern that cannot be matched (" + plainMessage(e.what()) + ")";
    }
  }
  std::set<std::string> names;
  f->getVariables(names);
  for (const std::string& name : names) {
    if (net.findPlaceByName(name) != nullptr || name == "_SimStart" || name == "_SimEnd") continue;
    return "names " + name + ", which is no place, constant or function";
  }
  return "";
}

void RateChecker::forget() {
  lastPassed_.clear();
  placeNames_.clear();
  passed_.clear();
  markable_.clear();
}

void RateChecker::addPlace(const std::string& name, bool readsAsName,
                           const vesk::functions::FunctionParser& parser) {
  // An empty list makes fault collect and sort the names again at the next text with a pattern.
  placeNames_.clear();
  // Overwrites what shape may have noted for this word while it was not yet a place.
  markable_[name] = readsAsName && parser.getBuilder().registry().lookUpFunction(name) == nullptr;
}

std::optional<std::string> RateChecker::shape(const std::string& text, const kelvor::ptnet::PTNet& net,
                                              const vesk::functions::FunctionParser& parser) {
  if (text.find_first_of("\"@") != std::string::npos || text.find("//") != std::string::npos) return std::nullopt;
  const auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
  std::string marked;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    // A word right after a digit or a point belongs to a number (1e5).
    const bool starts = (std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_') &&
                        (i == 0 || (!wordChar(text[i - 1]) && text[i - 1] != '.'));
    if (!starts) {
      marked += c;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && wordChar(text[end])) ++end;
    const std::string word = text.substr(i, end - i);
    // The answer is kept per word, so the net and the registry are asked once however many rates
    // use it.
    auto [known, fresh] = markable_.try_emplace(word, false);
    if (fresh) {
      known->second = net.findPlaceByName(word) != nullptr &&
                      parser.getBuilder().registry().lookUpFunction(word) == nullptr &&
                      vesk::functions::readsAsName(word);
    }
    // With places p1 and p2 and a constant k, "k*p1" and "k*p2" both become "k*" and the mark, so
    // the second needs no parsing. The constant keeps its name, as another one could make a
    // different text.
    marked += known->second ? std::string(1, '\x01') : word;
    i = end;
  }
  return marked;
}

std::string RateChecker::fault(const std::string& text, const kelvor::ptnet::PTNet& net,
                               vesk::functions::FunctionParser& parser) {
  // Runs of transitions with one rate are common.
  if (!lastPassed_.empty() && text == lastPassed_) return "";
  const std::optional<std::string> key = shape(text, net, parser);
  if (key && passed_.count(*key) != 0) {
    lastPassed_ = text;
    return "";
  }
  // Only place patterns need the names.
  if (placeNames_.empty() && text.find("@{") != std::string::npos) {
    for (const kelvor::ptnet::Place* p : net.getPlaces()) placeNames_.push_back(p->getName());
    std::sort(placeNames_.begin(), placeNames_.end());
  }
  std::string found = rateFault(text, net, placeNames_, parser);
  // A text without a shape, such as one with a pattern, is remembered only as lastPassed_ and is
  // checked again once another text has passed in between.
  if (found.empty() && key) passed_.insert(*key);
  if (found.empty()) lastPassed_ = text;
  return found;
}

}  // namespace kelvor::net
