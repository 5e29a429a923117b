#pragma once

#include "block_pool.h"

#include <cstddef>
#include <new>

namespace ketrion_generated {

// An allocator for std::allocate_shared that asks for `extra` bytes more than
// the shared block needs and tells where they start: a value then keeps its
// variable part (text, items) in the one allocation of its shared block.
template <class T>
struct TailAllocator {
  using value_type = T;
  TailAllocator(size_t e, char** t) : extra(e), tail(t) {}
  template <class U>
  TailAllocator(const TailAllocator<U>& o) : extra(o.extra), tail(o.tail) {}
  T* allocate(size_t n) {
    auto* p = static_cast<char*>(block_pool::take(n * sizeof(T) + extra));
    *tail = p + n * sizeof(T);
    return reinterpret_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) noexcept { block_pool::give(p, n * sizeof(T) + extra); }
  template <class U>
  bool operator==(const TailAllocator<U>& o) const {
    return extra == o.extra && tail == o.tail;
  }
  size_t extra;
  char** tail;
};

}  // namespace ketrion_generated
