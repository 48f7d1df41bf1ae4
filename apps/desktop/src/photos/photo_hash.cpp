/*
 * Opens the file, feeds its bytes piece by piece into a SHA-256 context and turns the start of the
 * digest into the photo id. Any failure on the way ends in an error, never in an id of partial
 * content.
 */
#include "photos/photo_hash.hpp"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <span>

#include "common/digest.hpp"
#include "common/unique_fd.hpp"
#include "photos/photo_ledger.hpp"

namespace quilmora::photos {
namespace {

constexpr std::size_t kHashBuffer = 1024 * 1024;
constexpr std::size_t kIdBytes = 12;

// Lets the unique_ptr free the context on every return path, the early error returns included.
struct DigestContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

Result<std::string> hash_photo_file(const std::filesystem::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) {
    if (errno == ENOENT) return make_error("not_found", std::strerror(errno));
    return file_error(errno);
  }
  ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

  // libcrypto rather than libsodium: its SHA-256 uses the processor's SHA instructions.
  std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
    return make_error("io", "no SHA-256 context");
  }
  const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(kHashBuffer);
  for (;;) {
    const auto got = ::read(fd.get(), buffer.get(), kHashBuffer);
    if (got < 0) {
      // A signal may interrupt the read before any byte arrives; the digest is untouched, so the
      // same read is tried again.
      if (errno == EINTR) continue;
      return file_error(errno);
    }
    if (got == 0) break;
    if (EVP_DigestUpdate(context.get(), buffer.get(), static_cast<std::size_t>(got)) != 1) {
      return make_error("io", "SHA-256 update failed");
    }
  }
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 || length < kIdBytes) {
    return make_error("io", "SHA-256 final failed");
  }
  // 12 bytes give 24 hex digits, 26 characters with the prefix: the length `is_photo_id` demands.
  return "p_" + to_hex(std::span<const std::uint8_t>(digest.data(), kIdBytes));
}

}  // namespace quilmora::photos
