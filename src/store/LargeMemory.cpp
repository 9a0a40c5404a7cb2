/*
 * Hands out blocks of memory by one of two routes, and gives LargeBytes sole ownership of one such
 * block. The size alone decides the route, both when a block is taken and when it is given back,
 * so LargeBytes passes its capacity_, not its size_, to FreeLarge.
 */
#include "store/LargeMemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
constexpr std::size_t kLarge = std::size_t{1} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Rounds up to whole 2 MB pages; the mask works because kHugePage is a power of two. 1 MB becomes
// 2 MB, 3 MB becomes 4 MB.
std::size_t Mapped(std::size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }
}  // namespace

void* AllocateLarge(std::size_t bytes) {
  // Zero bytes still ask for one, so that nullptr means only that memory ran out.
  if (bytes < kLarge) return std::malloc(bytes == 0 ? 1 : bytes);
  const std::size_t length = Mapped(bytes);
  // One huge page more than needed, so that an aligned stretch fits; the
  // rest is given back at once.
  void* mapped =
      ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  // With length 4 MB and a mapping from 5 MB to 11 MB, the block starts at 6 MB: 5 to 6 and 10 to
  // 11 are unmapped.
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > start) ::munmap(mapped, aligned - start);
  const std::uintptr_t end = start + length + kHugePage;
  if (end > aligned + length) ::munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
  void* block = reinterpret_cast<void*>(aligned);
  // Advice only: without huge pages the block is mapped as usual.
  (void)::madvise(block, length, MADV_HUGEPAGE);
  return block;
}

void FreeLarge(void* block, std::size_t bytes) {
  if (!block) return;
  if (bytes < kLarge) {
    std::free(block);
    return;
  }
  ::munmap(block, Mapped(bytes));
}

LargeBytes::LargeBytes(std::size_t capacity) {
  data_ = static_cast<char*>(AllocateLarge(capacity));
  if (!data_) throw std::bad_alloc();
  capacity_ = capacity;
}

LargeBytes::LargeBytes(LargeBytes&& other) noexcept
    : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
  other.data_ = nullptr;
  other.size_ = other.capacity_ = 0;
}

LargeBytes& LargeBytes::operator=(LargeBytes&& other) noexcept {
  if (this != &other) {
    FreeLarge(data_, capacity_);
    data_ = other.data_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
  }
  return *this;
}

LargeBytes::~LargeBytes() { FreeLarge(data_, capacity_); }

bool LargeBytes::append(const char* bytes, std::size_t size) {
  // Doubling may not be enough: with capacity 100 and 90 bytes held, adding 200 asks for 290.
  // `bytes` must lie outside this block, since grow frees the old one before the copy.
  if (capacity_ - size_ < size && !grow(std::max(2 * capacity_, size_ + size))) return false;
  std::memcpy(data_ + size_, bytes, size);
  size_ += size;
  return true;
}

bool LargeBytes::grow(std::size_t capacity) {
  if (capacity <= capacity_) return true;
  // The old block is freed only once the new one is filled, so a failure leaves the contents as
  // they were.
  char* bigger = static_cast<char*>(AllocateLarge(capacity));
  if (!bigger) return false;
  if (size_ > 0) std::memcpy(bigger, data_, size_);
  FreeLarge(data_, capacity_);
  data_ = bigger;
  capacity_ = capacity;
  return true;
}
