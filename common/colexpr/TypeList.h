// The component type names of a colour expression: "n", "s", "d" or colour
// set names, one per component of a tuple or product.
#pragma once

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace vesk::colexpr {

template <class T>
class type_list_repr {
 public:
  using container = std::vector<T>;

  // "<", the names separated by ",", ">".
  std::string toString() const {
    std::ostringstream os;
    os << '<';
    for (auto it = items_.begin(); it != items_.end(); ++it) {
      if (it != items_.begin()) os << ',';
      os << *it;
    }
    os << '>';
    return os.str();
  }

  uint32_t size() const { return static_cast<uint32_t>(items_.size()); }
  bool empty() const { return items_.empty(); }

  void add(const T& name) { items_.push_back(name); }
  // A single name is appended as it is; a longer list as one name holding
  // its printed form, so a nested tuple stays one component. An empty list
  // adds nothing.
  void add(const type_list_repr& other) {
    if (other.items_.size() == 1) {
      items_.push_back(other.items_.front());
    } else if (!other.items_.empty()) {
      items_.push_back(other.toString());
    }
  }

  // The list must not be empty.
  const T& front() const { return items_.front(); }
  void clear() { items_.clear(); }

  typename container::iterator begin() { return items_.begin(); }
  typename container::iterator end() { return items_.end(); }
  typename container::const_iterator begin() const { return items_.begin(); }
  typename container::const_iterator end() const { return items_.end(); }

  bool operator==(const type_list_repr& other) const { return items_ == other.items_; }
  bool operator!=(const type_list_repr& other) const { return !(*this == other); }

 private:
  container items_;
};

template <class T>
std::ostream& operator<<(std::ostream& os, const type_list_repr<T>& list) {
  return os << list.toString();
}

}  // namespace vesk::colexpr
