#pragma once
// Memory for the large blocks of a big bookmark file: the file's bytes, the
// line tables, the lookup indexes, the sort keys.
//
// The first touch of every 4 KB page of a new block costs the system a
// page fault; on some machines (virtual ones especially) a block of a
// hundred megabytes then takes longer to fault in than to fill. Blocks of a
// megabyte and more are therefore mapped in 2 MB pages where the system
// offers them, which takes 512 times fewer faults. Smaller blocks come from
// the usual heap.

#include <cstddef>
#include <memory>
#include <vector>

// At least `bytes` bytes, aligned for any type; nullptr when the system has
// no memory left. Free with FreeLarge and the same size.
void* AllocateLarge(std::size_t bytes);
void FreeLarge(void* block, std::size_t bytes);

template <typename T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <typename U>
  LargeAllocator(const LargeAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    void* block = AllocateLarge(n * sizeof(T));
    if (!block) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* p, std::size_t n) noexcept { FreeLarge(p, n * sizeof(T)); }

  template <typename U>
  bool operator==(const LargeAllocator<U>&) const noexcept {
    return true;
  }
};

template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

// A block of bytes that owns its memory.
class LargeBytes {
 public:
  LargeBytes() = default;
  explicit LargeBytes(std::size_t capacity);
  LargeBytes(LargeBytes&& other) noexcept;
  LargeBytes& operator=(LargeBytes&& other) noexcept;
  ~LargeBytes();

  char* data() { return data_; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  void setSize(std::size_t size) { size_ = size; }
  // A larger block holding the same bytes.
  bool grow(std::size_t capacity);
  // Adds `size` bytes at the end, in a block twice as large when they do
  // not fit; false when there is no memory for that.
  bool append(const char* bytes, std::size_t size);

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};
