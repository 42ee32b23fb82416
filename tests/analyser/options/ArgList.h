// Builds an argv for OptionsRegistry::parse from a list of texts; the
// program name is put in front.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace kelvor::test {

class ArgList {
 public:
  ArgList(std::initializer_list<std::string> args) : texts_{"kelvor"} {
    texts_.insert(texts_.end(), args.begin(), args.end());
    for (std::string& text : texts_) pointers_.push_back(text.data());
    pointers_.push_back(nullptr);
  }
  explicit ArgList(const std::vector<std::string>& args) : texts_{"kelvor"} {
    texts_.insert(texts_.end(), args.begin(), args.end());
    for (std::string& text : texts_) pointers_.push_back(text.data());
    pointers_.push_back(nullptr);
  }
  ArgList(const ArgList&) = delete;
  ArgList& operator=(const ArgList&) = delete;

  int argc() const { return static_cast<int>(texts_.size()); }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
};

}  // namespace kelvor::test
