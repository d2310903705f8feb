// Frees what a container holds now, before the next large allocation.
// Assigning an empty one does not: `x = {}` picks the initializer-list
// assignment, which keeps the capacity, and moving an empty string into a
// string copies its short buffer and keeps the capacity too. A swap hands
// the memory to a temporary that frees it.
#pragma once

#include <utility>

namespace textveil::binding {

template <class T>
void release(T& x) noexcept {
  T empty;
  using std::swap;
  swap(x, empty);
}

}  // namespace textveil::binding
