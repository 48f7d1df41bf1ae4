// Signs update manifests for the shell, and makes the key pair that does it.
//
//   quilmora-sign-update keygen DIR
//     DIR/secret.key: libsodium's 64-byte Ed25519 secret key in base64 (mode 0600; keep it off the repository)
//     DIR/public.txt: the 44-character public key, the value of QUILMORA_UPDATE_PUBLIC_KEY
//   quilmora-sign-update sign --key SECRET.KEY --version V --url URL --installer FILE
//                             [--note-vi LINE]... [--note-en LINE]... [--out MANIFEST]
//     writes {"linux": entry} with the installer's size and SHA-256, signed over the shell's own signed text
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/digest.hpp"
#include "common/file_io.hpp"
#include "common/unique_fd.hpp"
#include "context/product.hpp"
#include "update/update_download.hpp"
#include "update/update_manifest.hpp"
#include "update/version.hpp"

namespace {

using quilmora::UpdateManifestEntry;

// Goes to standard error with exit code 2, which sets a wrong command line apart from the code 1
// of a failed operation.
constexpr std::string_view kUsage =
    "usage: quilmora-sign-update keygen DIR\n"
    "       quilmora-sign-update sign --key SECRET.KEY --version V --url URL --installer FILE\n"
    "                                 [--note-vi LINE]... [--note-en LINE]... [--out MANIFEST]\n";

// Returns the exit code so that callers can write return fail(...). The message goes to standard
// error because standard output may be carrying the manifest.
int fail(std::string_view message) {
  std::cerr << "quilmora-sign-update: " << message << "\n";
  return 1;
}

// Creates the file only when it does not exist yet: a key pair is never overwritten.
bool write_new_file(const std::filesystem::path& path, std::string_view text, mode_t mode) {
  // O_EXCL makes the open fail when the name exists, with no gap between a check and the creation.
  // The mode is set at creation, so the secret key is at no moment readable under wider
  // permissions.
  quilmora::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
  if (!fd) return false;
  // write may take fewer bytes than it was given, so the rest is offered again until nothing is
  // left.
  while (!text.empty()) {
    const auto wrote = ::write(fd.get(), text.data(), text.size());
    if (wrote <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(wrote));
  }
  // Success is reported only once the data has been flushed to the device.
  return ::fsync(fd.get()) == 0;
}

// Makes a new pair and stores both halves as one line of base64 each. The folder is created with
// mode 0700 if needed.
int keygen(const std::filesystem::path& folder) {
  if (!quilmora::create_folders(folder, 0700)) return fail("cannot create " + folder.native());
  std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> public_key{};
  std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> secret_key{};
  crypto_sign_keypair(public_key.data(), secret_key.data());
  // The secret key goes first, and the && skips the public key when that write fails.
  const bool written = write_new_file(folder / "secret.key", quilmora::to_base64(secret_key) + "\n", 0600) &&
                       write_new_file(folder / "public.txt", quilmora::to_base64(public_key) + "\n", 0644);
  // Wiped before the result is looked at, so both outcomes leave no key in this array.
  // sodium_memzero is used because a plain memset on a dying buffer may be optimized away.
  sodium_memzero(secret_key.data(), secret_key.size());
  if (!written) return fail("cannot write a new key pair in " + folder.native() + " (is one there already?)");
  return 0;
}

// The parsed options of the sign command. An empty out means standard output; size, sha256 and sig
// of the entry are not set from the command line but filled in by sign().
struct SignRequest {
  std::filesystem::path key;
  std::filesystem::path installer;
  std::filesystem::path out;
  UpdateManifestEntry entry;
};

// Checks the text fields first, then loads the key, measures the installer, signs and writes. The
// manifest is written last, so a failure in an earlier step leaves an existing one untouched.
int sign(const SignRequest& request) {
  auto entry = request.entry;
  if (!quilmora::parse_version(entry.version)) return fail("the version must be three numbers such as 1.3.1");
  if (entry.url.empty()) return fail("--url is required");
  for (const auto* notes : {&entry.notes_vi, &entry.notes_en}) {
    for (const auto& line : *notes) {
      if (!quilmora::is_valid_note_line(line)) return fail("a note line holds a line break or is \"---\"");
    }
  }
  auto key_text = quilmora::read_file_bytes(request.key, 4096);
  if (!key_text) return fail("cannot read " + request.key.native());
  std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> secret_key{};
  // The array's size sets the length the decoded key must have.
  if (!quilmora::decode_base64_exact(*key_text, secret_key)) {
    return fail(request.key.native() + " holds no 64-byte secret key in base64");
  }
  // Size and digest are both taken through this one descriptor, so they describe the same file
  // even if the path is replaced meanwhile. Anything but a regular file is refused.
  quilmora::UniqueFd installer(::open(request.installer.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (!installer || ::fstat(installer.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return fail("cannot read the installer " + request.installer.native());
  }
  const auto digest = quilmora::sha256_file_hex(installer.get());
  if (!digest) return fail("cannot read the installer " + request.installer.native());
  entry.size = static_cast<std::uint64_t>(info.st_size);
  entry.sha256 = *digest;

  // Built after size and sha256 are in place, because the signature has to cover the finished
  // entry; sig is still empty at this point.
  const auto text = quilmora::signed_update_text(entry);
  std::array<std::uint8_t, crypto_sign_BYTES> signature{};
  // The null pointer skips the signature's length, which is fixed at crypto_sign_BYTES.
  crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                       secret_key.data());
  sodium_memzero(secret_key.data(), secret_key.size());
  entry.sig = quilmora::to_base64(signature);

  // The ordered variant keeps the members in the order written here instead of sorting them by
  // name.
  nlohmann::ordered_json manifest;
  manifest[std::string(quilmora::kPlatformWord)] = {
      {"version", entry.version},   {"url", entry.url},           {"size", entry.size}, {"sha256", entry.sha256},
      {"notes_vi", entry.notes_vi}, {"notes_en", entry.notes_en}, {"sig", entry.sig},
  };
  const auto json_text = manifest.dump(2) + "\n";
  if (request.out.empty()) {
    std::cout << json_text;
    return std::cout.good() ? 0 : fail("cannot write the manifest");
  }
  if (!quilmora::write_file_atomically(request.out, json_text, 0644)) {
    return fail("cannot write " + request.out.native());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before any other libsodium call. A result of 1 only means it was already
  // initialized, hence the test for a negative value.
  if (sodium_init() < 0) return fail("libsodium failed to start");
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  // keygen with no folder, or with more than one argument, falls through to the usage text below.
  if (arguments.size() == 2 && arguments[0] == "keygen") return keygen(std::filesystem::path(arguments[1]));
  if (arguments.empty() || arguments[0] != "sign") {
    std::cerr << kUsage;
    return 2;
  }
  SignRequest request;
  // Options come in name and value pairs, so the index moves by two. With "sign --key K --version"
  // the last name sits at index 3 of 4 and has no value, which ends in the usage text. A repeated
  // option replaces the earlier value, except for the notes, which are collected in the order
  // given.
  for (std::size_t i = 1; i < arguments.size(); i += 2) {
    if (i + 1 >= arguments.size()) {
      std::cerr << kUsage;
      return 2;
    }
    const auto name = arguments[i];
    const std::string value(arguments[i + 1]);
    if (name == "--key") {
      request.key = value;
    } else if (name == "--version") {
      request.entry.version = value;
    } else if (name == "--url") {
      request.entry.url = value;
    } else if (name == "--installer") {
      request.installer = value;
    } else if (name == "--note-vi") {
      request.entry.notes_vi.push_back(value);
    } else if (name == "--note-en") {
      request.entry.notes_en.push_back(value);
    } else if (name == "--out") {
      request.out = value;
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  // Only the two paths are checked here; a missing version or URL is reported by sign() with its
  // own message.
  if (request.key.empty() || request.installer.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  return sign(request);
}
