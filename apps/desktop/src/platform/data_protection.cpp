#include "platform/data_protection.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include "common/file_io.hpp"
#include "common/unique_fd.hpp"

namespace quilmora::platform {
namespace {

constexpr std::size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;

std::optional<std::string> read_key(const std::filesystem::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!fd) return std::nullopt;
  struct stat info {};
  // A key that others can read or that belongs to someone else protects nothing.
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
      (info.st_mode & 077) != 0 || info.st_size != static_cast<off_t>(kKeyBytes)) {
    return std::nullopt;
  }
  std::string key(kKeyBytes, '\0');
  if (::read(fd.get(), key.data(), key.size()) != static_cast<ssize_t>(key.size())) return std::nullopt;
  return key;
}

}  // namespace

std::optional<std::string> DataProtection::load_key(bool create) const {
  // A relative path would follow whatever folder the program was started in: no key is better than a key there.
  if (!key_file_.is_absolute()) return std::nullopt;
  if (auto key = read_key(key_file_)) return key;
  if (!create) return std::nullopt;

  if (!create_folders(key_file_.parent_path(), 0700)) return std::nullopt;
  // The new key is written whole to a side file first and only then put in place, so a crash can never leave a
  // short key that would stop every later save. A key file that is there but unusable (short, readable by others,
  // not ours) is replaced: what it sealed cannot be trusted or opened anyway.
  std::string side = key_file_.native() + ".XXXXXX";
  UniqueFd fd(::mkostemp(side.data(), O_CLOEXEC));
  if (!fd) return std::nullopt;
  std::string key(kKeyBytes, '\0');
  randombytes_buf(key.data(), key.size());
  const bool written =
      ::write(fd.get(), key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd.get()) == 0;
  fd.reset();
  bool placed = false;
  if (written) {
    // link() refuses to replace: of two savers racing to create the key, the first one's key stays.
    placed = ::link(side.c_str(), key_file_.c_str()) == 0 ||
             (errno == EEXIST && !read_key(key_file_) && ::rename(side.c_str(), key_file_.c_str()) == 0);
  }
  ::unlink(side.c_str());
  if (placed) sync_folder(key_file_.parent_path());
  return read_key(key_file_);
}

std::optional<std::string> DataProtection::seal(std::string_view plain, std::string_view associated) const {
  const auto key = load_key(true);
  if (!key) return std::nullopt;
  std::string sealed(kNonceBytes + plain.size() + kTagBytes, '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
  randombytes_buf(nonce, kNonceBytes);
  unsigned long long written = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(
      nonce + kNonceBytes, &written, reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
      reinterpret_cast<const unsigned char*>(associated.data()), associated.size(), nullptr, nonce,
      reinterpret_cast<const unsigned char*>(key->data()));
  sealed.resize(kNonceBytes + written);
  return sealed;
}

std::optional<std::string> DataProtection::open(std::string_view sealed, std::string_view associated) const {
  if (sealed.size() < kNonceBytes + kTagBytes) return std::nullopt;
  const auto key = load_key(false);
  if (!key) return std::nullopt;
  const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.data());
  std::string plain(sealed.size() - kNonceBytes - kTagBytes, '\0');
  unsigned long long length = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(
          reinterpret_cast<unsigned char*>(plain.data()), &length, nullptr, nonce + kNonceBytes,
          sealed.size() - kNonceBytes, reinterpret_cast<const unsigned char*>(associated.data()), associated.size(),
          nonce, reinterpret_cast<const unsigned char*>(key->data())) != 0) {
    return std::nullopt;
  }
  plain.resize(length);
  return plain;
}

}  // namespace quilmora::platform
