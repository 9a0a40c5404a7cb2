#include "explorer/FileDigest.h"

#include <openssl/evp.h>
#include <sys/stat.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <semaphore>
#include <vector>

#include "view/HelperThread.h"

namespace {

struct DigestContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

std::string HexOf(const unsigned char* bytes, unsigned int size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(std::size_t{size} * 2, '0');
  for (unsigned int i = 0; i < size; ++i) {
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 15];
  }
  return text;
}

// Reads the file's next 1 MiB chunk on the helper thread while the caller
// hashes the previous one: from a disk the reading and the hashing overlap,
// and even from the page cache the copy is a tenth of the time.
class ChunkReadAhead {
 public:
  static constexpr std::int64_t kStopped = std::numeric_limits<std::int64_t>::min();
  struct Chunk {
    const char* bytes;
    std::int64_t size;  // bytes read, 0 at the end, -errno, or kStopped
  };

  ChunkReadAhead(FileReader& reader, std::stop_token stop) : reader_(reader), stop_(std::move(stop)) {}

  // The caller is done, however far it got: the reader may wait for a
  // buffer the caller gave up on.
  void quit() {
    quit_.store(true, std::memory_order_relaxed);
    free_[0].release();
    free_[1].release();
  }

  ChunkReadAhead(const ChunkReadAhead&) = delete;
  ChunkReadAhead& operator=(const ChunkReadAhead&) = delete;

  // The next chunk, waiting for it; stays the caller's until done().
  Chunk next() {
    full_[turn_].acquire();
    return {buffers_[turn_].data(), sizes_[turn_]};
  }

  // Hands the current chunk's buffer back to the reader.
  void done() {
    free_[turn_].release();
    turn_ ^= 1;
  }

  // The helper's share: reads chunk after chunk until the end, a failure,
  // a stop or quit().
  void readAll() {
    for (int turn = 0;; turn ^= 1) {
      free_[turn].acquire();
      if (quit_.load(std::memory_order_relaxed)) return;
      std::int64_t n = kStopped;
      if (!stop_.stop_requested()) n = reader_.read(buffers_[turn].data(), kChunkBytes);
      sizes_[turn] = n;
      full_[turn].release();
      if (n <= 0) return;  // the end, an error or a stop: the caller reads no further
    }
  }

 private:
  static constexpr std::size_t kChunkBytes = std::size_t{1} << 20;

  FileReader& reader_;
  std::stop_token stop_;
  std::array<std::vector<char>, 2> buffers_{std::vector<char>(kChunkBytes), std::vector<char>(kChunkBytes)};
  std::array<std::int64_t, 2> sizes_{};
  // Up to 2: the destructor may release a buffer that is already free.
  std::array<std::counting_semaphore<2>, 2> free_{std::counting_semaphore<2>(1),
                                                  std::counting_semaphore<2>(1)};
  std::array<std::binary_semaphore, 2> full_{std::binary_semaphore(0), std::binary_semaphore(0)};
  std::atomic<bool> quit_{false};
  int turn_ = 0;
};

// Hashes the chunks as they come; the result says how it ended.
void HashChunks(ChunkReadAhead& chunks, EVP_MD_CTX* hash, Md5Result& result) {
  for (;;) {
    const ChunkReadAhead::Chunk chunk = chunks.next();
    if (chunk.size == ChunkReadAhead::kStopped) {
      result.Cancelled = true;
      return;
    }
    if (chunk.size < 0) {
      result.Error = static_cast<int>(-chunk.size);
      return;
    }
    if (chunk.size == 0) break;
    EVP_DigestUpdate(hash, chunk.bytes, static_cast<std::size_t>(chunk.size));
    chunks.done();
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(hash, digest, &size) != 1) {
    result.Error = ENOMEM;
    return;
  }
  result.Ok = true;
  result.Digest = HexOf(digest, size);
}

}  // namespace

Md5Result Md5OfFile(const std::string& path, FileSystem& fs, std::stop_token stop) {
  Md5Result result;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    result.Error = errno;
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.NotRegular = true;
    return result;
  }
  auto reader = fs.openRead(path, result.Error);
  if (!reader) return result;
  // libcrypto's MD5 is written in assembly for this processor, about a
  // tenth faster than a portable one; a gigabyte is seconds of waiting.
  const std::unique_ptr<EVP_MD_CTX, DigestContextFree> hash(EVP_MD_CTX_new());
  if (!hash || EVP_DigestInit_ex(hash.get(), EVP_md5(), nullptr) != 1) {
    result.Error = ENOMEM;
    return result;
  }
  ChunkReadAhead chunks(*reader, stop);
  HelperThread helper;
  helper.runBeside([&] { chunks.readAll(); },
                   [&] {
                     HashChunks(chunks, hash.get(), result);
                     chunks.quit();
                   });
  return result;
}

std::string Md5MessageText(std::string_view path, const Md5Result& result) {
  // A blank line between path and digest: Qt's message box breaks lines at
  // line feeds only, carriage returns would run the two together.
  std::string text(path);
  text += "\n\n";
  if (result.Ok)
    text += "MD5: " + result.Digest;
  else if (result.NotRegular)
    text += "MD5: not a regular file; nothing was read";
  else
    text += std::string("MD5: the file cannot be read (") + std::strerror(result.Error) + ")";
  return text;
}
