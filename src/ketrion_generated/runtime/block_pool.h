#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace ketrion_generated {

// The blocks of records, lists and deferred JSON values. An answer makes and
// frees them by the thousand, of a few dozen sizes; a thread keeps the small
// ones it frees, up to a bound, and hands them out again before asking the
// heap, whose own cache keeps only a handful per size.
namespace block_pool {

void* take(size_t bytes);
void give(void* block, size_t bytes) noexcept;
// Gives the calling thread's kept blocks back to the heap.
void release() noexcept;

}  // namespace block_pool

template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) {}
  T* allocate(size_t n) {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                  "the pool's blocks are as aligned as new's");
    return static_cast<T*>(block_pool::take(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { block_pool::give(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const {
    return true;
  }
};

// std::make_shared, with the block from the pool.
template <class T, class... Args>
std::shared_ptr<T> makeShared(Args&&... args) {
  return std::allocate_shared<T>(PoolAllocator<std::remove_cv_t<T>>(), std::forward<Args>(args)...);
}

}  // namespace ketrion_generated
