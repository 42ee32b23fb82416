// A trie whose edges carry whole strings. It answers which stored keys begin
// with a text (unique-prefix option names) and which stored key is the
// longest beginning of a text (presets per net name).
//
// A stored key is the path of labels from the root down to an inner node,
// followed by a leaf child with the empty label that holds the pair.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <utility>
#include <vector>

template <class K, class T>
class radix_tree;

// A node owns its children and points back to its parent. The root has the empty label, depth 0
// and no parent. Labels of inner siblings never share a first character, so a search has at most
// one way down. Nodes keep their heap address when the tree is rearranged, so parent pointers and
// iterators survive later inserts.
template <class K, class T>
class radix_tree_node {
 public:
  using value_type = std::pair<const K, T>;

  radix_tree_node(const K& label, std::size_t depth, radix_tree_node* parent)
      : m_parent(parent), m_depth(depth), m_key(label) {}
  radix_tree_node(const radix_tree_node&) = delete;
  radix_tree_node& operator=(const radix_tree_node&) = delete;

  // Keyed by the child's m_key, so relabelling a node means moving it to another entry.
  std::map<K, std::unique_ptr<radix_tree_node>> m_children;
  radix_tree_node* m_parent;
  // Set in leaves only, null in inner nodes.
  std::unique_ptr<value_type> m_value;
  // Position in the key where this node's label begins.
  std::size_t m_depth;
  bool m_is_leaf = false;
  K m_key;
};

// Refers to a leaf, or to nothing.
template <class K, class T>
class radix_tree_it {
 public:
  using node_type = radix_tree_node<K, T>;
  using value_type = typename node_type::value_type;

  radix_tree_it() = default;
  explicit radix_tree_it(node_type* leaf) : m_leaf(leaf) {}

  // Test the iterator first: one that refers to nothing must not be dereferenced. The value can be
  // changed even when a const tree gave the iterator.
  value_type& operator*() const { return *m_leaf->m_value; }
  value_type* operator->() const { return m_leaf->m_value.get(); }
  explicit operator bool() const { return m_leaf != nullptr; }
  bool operator==(const radix_tree_it& other) const { return m_leaf == other.m_leaf; }

 private:
  node_type* m_leaf = nullptr;
};

template <class K, class T>
class radix_tree {
 public:
  using node_type = radix_tree_node<K, T>;
  using value_type = typename node_type::value_type;
  using iterator = radix_tree_it<K, T>;

  radix_tree() = default;
  radix_tree(const radix_tree&) = delete;
  radix_tree& operator=(const radix_tree&) = delete;

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }

  // Keeps the first value of a key that is stored already.
  std::pair<iterator, bool> insert(const value_type& pair);
  // Every stored pair whose key begins with the prefix, depth first with the
  // children in ascending order of their labels.
  void prefix_match(const K& prefix, std::vector<iterator>& result) const;
  // The stored pair whose key is the longest beginning of the key.
  iterator longest_match(const K& key) const;

 private:
  static node_type* find_node(const K& key, node_type* node, std::size_t depth);
  static bool continues_with(const K& key, std::size_t depth, const K& label);
  static node_type* leaf_child(node_type* node);
  static node_type* add_leaf(node_type* parent, const value_type& pair);
  static node_type* append(node_type* parent, const value_type& pair);
  static node_type* prepend(node_type* node, const value_type& pair);
  static void greedy_match(node_type* node, std::vector<iterator>& result);

  // Null until the first insert, so both searches test it.
  std::unique_ptr<node_type> m_root;
  std::size_t m_size = 0;
};

// A label that runs past the end of the key does not fit: "ab" does not continue with "abc" at
// depth 0.
template <class K, class T>
bool radix_tree<K, T>::continues_with(const K& key, std::size_t depth, const K& label) {
  return depth + label.size() <= key.size() && key.compare(depth, label.size(), label) == 0;
}

template <class K, class T>
typename radix_tree<K, T>::node_type* radix_tree<K, T>::leaf_child(node_type* node) {
  auto it = node->m_children.find(K());
  return it != node->m_children.end() && it->second->m_is_leaf ? it->second.get() : nullptr;
}

// Walks down while whole labels fit; depth is the number of key characters matched so far. The
// result is the leaf of the exact key, the last node that fitted, or a child that shares only the
// beginning of its label with the rest of the key. Callers must tell the last case apart, since
// that child's path is not a beginning of the key.
template <class K, class T>
typename radix_tree<K, T>::node_type* radix_tree<K, T>::find_node(const K& key, node_type* node, std::size_t depth) {
  if (node->m_children.empty()) return node;
  if (depth == key.size()) {
    node_type* leaf = leaf_child(node);
    return leaf != nullptr ? leaf : node;
  }
  for (auto& [label, child] : node->m_children) {
    // Reading key[depth] is valid because the end of the key was handled above. The first child
    // that passes decides the search.
    if (child->m_is_leaf || label.empty() || label[0] != key[depth]) continue;
    if (continues_with(key, depth, label)) return find_node(key, child.get(), depth + label.size());
    return child.get();
  }
  return node;
}

// The parent must not have a leaf yet, or its pair would be replaced; insert makes sure of that.
// The empty label sorts first, so a key is listed before its extensions.
template <class K, class T>
typename radix_tree<K, T>::node_type* radix_tree<K, T>::add_leaf(node_type* parent, const value_type& pair) {
  auto leaf = std::make_unique<node_type>(K(), pair.first.size(), parent);
  leaf->m_is_leaf = true;
  leaf->m_value = std::make_unique<value_type>(pair);
  node_type* result = leaf.get();
  parent->m_children[K()] = std::move(leaf);
  return result;
}

template <class K, class T>
typename radix_tree<K, T>::node_type* radix_tree<K, T>::append(node_type* parent, const value_type& pair) {
  const K& key = pair.first;
  const std::size_t d = parent->m_depth + parent->m_key.size();
  // The path already spells the key but holds no pair, as "ab" does after "abc" and "abd" were
  // inserted.
  if (d == key.size()) return add_leaf(parent, pair);
  K label = key.substr(d);
  auto child = std::make_unique<node_type>(label, d, parent);
  node_type* inner = child.get();
  parent->m_children[label] = std::move(child);
  return add_leaf(inner, pair);
}

// Splits the label of a node where the key leaves it. With "abc" stored, inserting "abd" shares c
// = 2 characters: a new node "ab" takes the old place, the old node becomes its child "c" at depth
// 2, and "d" is added beside it.
template <class K, class T>
typename radix_tree<K, T>::node_type* radix_tree<K, T>::prepend(node_type* node, const value_type& pair) {
  const K& key = pair.first;
  const std::size_t depth = node->m_depth;
  std::size_t c = 0;
  while (c < node->m_key.size() && depth + c < key.size() && node->m_key[c] == key[depth + c]) ++c;

  node_type* parent = node->m_parent;
  // Ownership is taken out first, since erasing the entry would otherwise destroy the node and its
  // subtree. Both steps need the old label, so they precede its shortening.
  auto owned = std::move(parent->m_children[node->m_key]);
  parent->m_children.erase(node->m_key);

  K innerLabel = node->m_key.substr(0, c);
  auto innerOwned = std::make_unique<node_type>(innerLabel, depth, parent);
  node_type* inner = innerOwned.get();
  parent->m_children[innerLabel] = std::move(innerOwned);

  // Only this node's label and depth change; the nodes below begin at the same key positions as
  // before.
  node->m_key = node->m_key.substr(c);
  node->m_depth = depth + c;
  node->m_parent = inner;
  inner->m_children[node->m_key] = std::move(owned);

  // The key ends at the split, as when "ab" is inserted after "abc", so the new inner node gets
  // the leaf itself.
  if (depth + c == key.size()) return add_leaf(inner, pair);
  K restLabel = key.substr(depth + c);
  auto rest = std::make_unique<node_type>(restLabel, depth + c, inner);
  node_type* restNode = rest.get();
  inner->m_children[restLabel] = std::move(rest);
  return add_leaf(restNode, pair);
}

template <class K, class T>
std::pair<typename radix_tree<K, T>::iterator, bool> radix_tree<K, T>::insert(const value_type& pair) {
  if (!m_root) m_root = std::make_unique<node_type>(K(), 0, nullptr);
  const K& key = pair.first;
  node_type* n = find_node(key, m_root.get(), 0);
  // The key is stored already; nothing is changed and the caller gets the existing pair.
  if (n->m_is_leaf) return {iterator(n), false};
  node_type* leaf =
      (n == m_root.get() || continues_with(key, n->m_depth, n->m_key)) ? append(n, pair) : prepend(n, pair);
  ++m_size;
  return {iterator(leaf), true};
}

template <class K, class T>
void radix_tree<K, T>::greedy_match(node_type* node, std::vector<iterator>& result) {
  if (node->m_is_leaf) {
    result.push_back(iterator(node));
    return;
  }
  for (auto& entry : node->m_children) greedy_match(entry.second.get(), result);
}

template <class K, class T>
void radix_tree<K, T>::prefix_match(const K& prefix, std::vector<iterator>& result) const {
  result.clear();
  if (!m_root) return;
  node_type* n = find_node(prefix, m_root.get(), 0);
  // The leaf stands for the exact key only; its parent also leads to the longer keys.
  if (n->m_is_leaf) n = n->m_parent;
  // k is how much of the prefix falls into this node's label. With "abc" and "abd" stored, "a"
  // stops at node "ab" with k = 1 and collects both; "abx" stops there with k = 3, longer than the
  // label, and finds nothing.
  const std::size_t k = prefix.size() - n->m_depth;
  if (k <= n->m_key.size() && prefix.compare(n->m_depth, k, n->m_key, 0, k) == 0) greedy_match(n, result);
}

template <class K, class T>
typename radix_tree<K, T>::iterator radix_tree<K, T>::longest_match(const K& key) const {
  if (!m_root) return iterator();
  node_type* n = find_node(key, m_root.get(), 0);
  if (n->m_is_leaf) return iterator(n);
  // A child that fits only in part is left for its parent, whose path does begin the key. With
  // "net" and "netABC" stored, "netAX" stops at "ABC", steps back to "net" and returns that pair.
  // The climb ends at the root, where a pair with the empty key would match everything.
  if (!continues_with(key, n->m_depth, n->m_key)) n = n->m_parent;
  for (; n != nullptr; n = n->m_parent) {
    if (node_type* leaf = leaf_child(n)) return iterator(leaf);
  }
  return iterator();
}
