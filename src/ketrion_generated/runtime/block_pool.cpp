#include "block_pool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KG_POOL_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KG_POOL_POISONS 1
#endif
#endif
#ifdef KG_POOL_POISONS
#include <sanitizer/asan_interface.h>
// The checker's own allocator tells a block's size; not every compiler ships
// the header that declares it.
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);
#endif

namespace ketrion_generated::block_pool {

namespace {

constexpr size_t kGrain = 16;
constexpr size_t kLargest = 1024;
constexpr size_t kSizes = kLargest / kGrain;
// What a thread keeps at most: a few answers' worth.
constexpr size_t kKeptBytes = 512 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

size_t sizeIndex(size_t bytes) { return (bytes - 1) / kGrain; }
size_t sizeOf(size_t index) { return (index + 1) * kGrain; }

// For the address checker a kept block is out of bounds, as a freed one is,
// and a block handed out is in bounds for the bytes asked only.
void hide([[maybe_unused]] FreeBlock* b, [[maybe_unused]] size_t size) {
#ifdef KG_POOL_POISONS
  ASAN_POISON_MEMORY_REGION(b, size);
#endif
}
void show([[maybe_unused]] FreeBlock* b, [[maybe_unused]] size_t size) {
#ifdef KG_POOL_POISONS
  ASAN_UNPOISON_MEMORY_REGION(b, size);
#endif
}
void* handOut(void* b, [[maybe_unused]] size_t bytes, [[maybe_unused]] size_t size) {
#ifdef KG_POOL_POISONS
  // Any block of a kind is handed out for any size of it: each must hold the whole.
  if (__sanitizer_get_allocated_size(b) < size) __builtin_trap();
  ASAN_UNPOISON_MEMORY_REGION(b, bytes);
  ASAN_POISON_MEMORY_REGION(static_cast<char*>(b) + bytes, size - bytes);
#endif
  return b;
}

struct Kept {
  FreeBlock* heads[kSizes] = {};
  size_t bytes = 0;

  FreeBlock* pop(size_t i) {
    FreeBlock* b = heads[i];
    if (!b) return nullptr;
    show(b, sizeOf(i));
    heads[i] = b->next;
    bytes -= sizeOf(i);
    return b;
  }
  void push(FreeBlock* b, size_t i) {
    show(b, sizeof(FreeBlock));
    b->next = heads[i];
    hide(b, sizeOf(i));
    heads[i] = b;
    bytes += sizeOf(i);
  }
  void drain() noexcept {
    for (size_t i = 0; i < kSizes; ++i)
      while (FreeBlock* b = pop(i)) ::operator delete(b);
  }
  ~Kept();
};

// Set when the thread's kept blocks are freed at its end: what it frees
// after goes straight to the heap.
constinit thread_local bool tlsEnded = false;
thread_local Kept tlsKept;

Kept::~Kept() {
  drain();
  tlsEnded = true;
}

}  // namespace

void* take(size_t bytes) {
  if (bytes - 1 >= kLargest) return ::operator new(bytes);
  size_t i = sizeIndex(bytes);
  if (!tlsEnded)
    if (FreeBlock* b = tlsKept.pop(i)) return handOut(b, bytes, sizeOf(i));
  // Always the whole size of its kind: whichever thread frees it may hand it
  // out for any size of that kind.
  return handOut(::operator new(sizeOf(i)), bytes, sizeOf(i));
}

void give(void* block, size_t bytes) noexcept {
  if (bytes - 1 < kLargest && !tlsEnded) {
    size_t i = sizeIndex(bytes);
    Kept& kept = tlsKept;
    if (kept.bytes + sizeOf(i) <= kKeptBytes) {
      kept.push(static_cast<FreeBlock*>(block), i);
      return;
    }
  }
  ::operator delete(block);
}

void release() noexcept {
  if (!tlsEnded) tlsKept.drain();
}

}  // namespace ketrion_generated::block_pool
