// Estimates of the heap memory a container holds, from its capacity: what
// memory_bytes() of the engine's long-lived objects adds up, so that the
// binding can tell the JavaScript engine what a session or a restorer
// keeps alive. Allocator overhead is left out; nothing here walks the
// elements.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace textveil {

template <class T>
std::size_t heap_bytes(const std::vector<T>& v) noexcept {
  return v.capacity() * sizeof(T);
}

// Nothing while the characters fit in the string itself.
inline std::size_t heap_bytes(const std::string& s) noexcept {
  static const std::size_t in_place = std::string().capacity();
  return s.capacity() > in_place ? s.capacity() + 1 : 0;
}

// A node-based hash table (std::unordered_map, std::unordered_set): a node
// per element, its value with a link and a cached hash, and the buckets.
template <class Table>
std::size_t node_table_bytes(const Table& t) noexcept {
  return t.size() * (sizeof(typename Table::value_type) + 2 * sizeof(void*)) + t.bucket_count() * sizeof(void*);
}

}  // namespace textveil
