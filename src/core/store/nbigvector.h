// Working arrays of the passes over whole drawings (indexes, trees, permutations): a vector whose
// large blocks are aligned to 2 MB and advised for transparent huge pages. Fresh memory costs a
// page fault per 4 kB page touched; on a million-element drawing those faults cost as much as
// the work done in the pages. Small blocks come from the ordinary heap.
#pragma once
#include <cstddef>
#include <new>
#include <vector>

#include <sys/mman.h>

template <class T>
struct NHugeAllocator {
  using value_type = T;
  static constexpr std::size_t Page = std::size_t{2} << 20;
  static constexpr std::size_t From = 2 * Page;  // blocks of this size and more are huge

  NHugeAllocator() noexcept = default;
  template <class U>
  NHugeAllocator(const NHugeAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (bytes < From) return static_cast<T*>(::operator new(bytes, std::align_val_t{alignof(T)}));
    void* p = ::operator new(bytes, std::align_val_t{Page});
#ifdef MADV_HUGEPAGE
    ::madvise(p, bytes & ~(Page - 1), MADV_HUGEPAGE);  // advice only: a refusal changes nothing
#endif
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    ::operator delete(p, bytes < From ? std::align_val_t{alignof(T)} : std::align_val_t{Page});
  }
  template <class U>
  bool operator==(const NHugeAllocator<U>&) const noexcept {
    return true;
  }
};

template <class T>
using NBigVector = std::vector<T, NHugeAllocator<T>>;
