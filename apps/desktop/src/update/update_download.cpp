/*
 * Fetches an installer into a ".part" file, checks it and moves it to its final name.
 * download_update drives the work: it reuses an installer that already verifies, otherwise repeats
 * download_attempt until the partial file is long enough, then checks size and digest, flushes,
 * and renames. The partial file is the only state carried from one attempt to the next, and its
 * length decides where the next one resumes. Progress and the final phase go to the shared Updater
 * under its mutex.
 */
#include "update/update_download.hpp"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <limits>
#include <memory>
#include <span>

#include "common/ascii.hpp"
#include "common/digest.hpp"
#include "common/file_io.hpp"
#include "common/unique_fd.hpp"
#include "update/update_client.hpp"

namespace quilmora {
namespace {

constexpr std::size_t kVerifyReadBytes = 1024 * 1024;
constexpr std::size_t kNetworkReadBytes = 256 * 1024;
constexpr int kDownloadAttempts = 6;
// Before the 2nd to the 6th attempt.
constexpr std::array<std::chrono::seconds, 5> kRetryPauses{std::chrono::seconds(2), std::chrono::seconds(4),
                                                           std::chrono::seconds(8), std::chrono::seconds(15),
                                                           std::chrono::seconds(30)};

struct InstallerDigestFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

std::optional<std::uint64_t> file_length(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

// Writes all of `bytes`; false on any failure.
bool write_installer_bytes(int fd, std::span<const std::byte> bytes) {
  // write may take only part of the bytes, so the span shrinks by what was written until nothing
  // is left; an interrupted call is simply repeated.
  while (!bytes.empty()) {
    const auto wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(wrote));
  }
  return true;
}

// "bytes <first>-<last>/<total>" with exactly these numbers.
bool content_range_is(std::optional<std::string_view> header, std::uint64_t first, std::uint64_t total) {
  // A total of 0 has no last byte, and total - 1 would wrap around.
  if (!header || total == 0) return false;
  // With 1000 bytes on disk of a 5000-byte installer, the one accepted value is "bytes
  // 1000-4999/5000".
  return *header == "bytes " + std::to_string(first) + "-" + std::to_string(total - 1) + "/" + std::to_string(total);
}

void set_progress(Updater& updater, std::uint64_t done) {
  std::lock_guard lock(updater.mutex);
  updater.progress_done = done;
}

// How one attempt ended.
struct AttemptEnd {
  bool complete = false;  // the partial file has at least the installer's size: check it
  std::string reason;     // why it failed; empty when it only ended short
};

AttemptEnd download_attempt(const DownloadJob& job, const std::filesystem::path& partial) {
  auto& updater = *job.updater;
  // A missing file counts as 0 bytes, which makes this a download from the start.
  std::uint64_t have = file_length(partial).value_or(0);
  if (have > job.size) {
    ::unlink(partial.c_str());
    have = 0;
  }
  // The full length is already there, perhaps from an earlier run, so no request is sent and the
  // caller goes on to the check.
  if (have == job.size) return {.complete = true};
  set_progress(updater, have);

  server::UpstreamRequest request{.method = "GET", .url = job.url};
  // The installer's bytes as they are: a decoded body would neither match the digest's size nor resume.
  request.headers.push_back({"Accept-Encoding", "identity"});
  if (have > 0) request.headers.push_back({"Range", "bytes=" + std::to_string(have) + "-"});
  auto reply = update_http_client(updater).start(std::move(request));
  if (!reply) return {.reason = "net"};
  const int status = reply->head.status;
  // The server refuses the range; if the file stayed, the next attempt would ask for the same
  // range again.
  if (status == 416) ::unlink(partial.c_str());
  if (status != 200 && status != 206) return {.reason = "net"};
  // A 206 must continue exactly where the file ends; a part from elsewhere would splice foreign bytes into it, so
  // the file starts again from nothing.
  if (status == 206 && !content_range_is(server::find_header(reply->head.headers, "Content-Range"), have, job.size)) {
    ::unlink(partial.c_str());
    return {.reason = "net"};
  }
  // A 200 answers a range request with the whole body, so the file must be truncated then;
  // appending would put the start of the installer after the bytes already there.
  const bool resume = have > 0 && status == 206;

  UniqueFd out(
      ::open(partial.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (resume ? O_APPEND : O_TRUNC), 0600));
  if (!out) return {.reason = "disk"};
  std::uint64_t written = resume ? have : 0;
  // One byte more than the installer is enough to tell a body that is too long.
  const std::uint64_t cap = job.size == std::numeric_limits<std::uint64_t>::max() ? job.size : job.size + 1;
  const auto buffer = std::make_unique_for_overwrite<std::byte[]>(kNetworkReadBytes);
  while (written < cap) {
    // Resuming at 1000 of 5000 bytes gives a cap of 5001, so the first read asks for at most 4001
    // bytes. When exactly 4000 arrive, a last read for 1 byte finds the end.
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kNetworkReadBytes, cap - written));
    const auto got = reply->body->read(std::span(buffer.get(), wanted));
    // The bytes written so far stay in the partial file, and the next attempt resumes behind them.
    if (!got) return {.reason = "net"};
    if (*got == 0) break;
    if (!write_installer_bytes(out.get(), std::span(buffer.get(), *got))) return {.reason = "disk"};
    written += *got;
    // The one byte allowed beyond the size must not push the progress past the total.
    set_progress(updater, std::min(written, job.size));
  }
  out.reset();
  // A body that ended early gives no reason; the caller retries and reports "net" only if this was
  // the last attempt. A body that is too long passes here and fails the exact size check later.
  if (file_length(partial).value_or(0) < job.size) return {};
  return {.complete = true};
}

// Phase and installer path change under one lock, so whoever sees Ready under the mutex also finds
// the path set.
void finish_download(Updater& updater, std::optional<std::string> failure, const std::filesystem::path& installer) {
  std::lock_guard lock(updater.mutex);
  if (failure) {
    updater.phase = UpdatePhase::Error;
    updater.error = std::move(failure);
  } else {
    updater.phase = UpdatePhase::Ready;
    updater.downloaded = installer;
  }
}

}  // namespace

std::string installer_file_name(std::string_view version) { return "Quilmora-Setup-" + std::string(version); }

std::optional<std::string> sha256_file_hex(int fd) {
  // libcrypto rather than libsodium: its SHA-256 uses the processor's SHA instructions.
  std::unique_ptr<EVP_MD_CTX, InstallerDigestFree> context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
  const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(kVerifyReadBytes);
  for (off_t offset = 0;;) {
    // pread takes its own offset and leaves the descriptor's position alone, so hashing covers the
    // file from byte 0 wherever that position stands.
    const auto got = ::pread(fd, buffer.get(), kVerifyReadBytes, offset);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) break;
    if (EVP_DigestUpdate(context.get(), buffer.get(), static_cast<std::size_t>(got)) != 1) return std::nullopt;
    offset += got;
  }
  Sha256Digest digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 || length != digest.size()) return std::nullopt;
  return to_hex(digest);
}

bool verify_download(int fd, std::uint64_t size, std::string_view sha256_hex) {
  struct stat info {};
  // The size is compared before hashing, so a file of the wrong length is refused without being
  // read; anything but a regular file is refused too.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) != size) {
    return false;
  }
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  const auto digest = sha256_file_hex(fd);
  // to_hex gives lower-case digits, so the expected digest is lowered before the comparison.
  return digest && *digest == ascii_lowercase(sha256_hex);
}

bool verify_download(const std::filesystem::path& file, std::uint64_t size, std::string_view sha256_hex) {
  UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  return fd && verify_download(fd.get(), size, sha256_hex);
}

void download_update(const DownloadJob& job) {
  auto& updater = *job.updater;
  update_http_client(updater);
  const auto installer = updater.updates_dir / installer_file_name(job.version);
  auto partial = installer;
  partial += kPartialInstallerSuffix;
  if (!create_folders(updater.updates_dir, 0700)) return finish_download(updater, "disk", installer);
  // An installer left under the final name by an earlier run is hashed again, and used without any
  // request when it still matches.
  if (verify_download(installer, job.size, job.sha256)) {
    set_progress(updater, job.size);
    return finish_download(updater, std::nullopt, installer);
  }

  for (int attempt = 0;;) {
    auto end = download_attempt(job, partial);
    if (end.complete) break;
    // The first failure makes `attempt` 1 and waits kRetryPauses[0], 2 seconds; the fifth waits
    // 30. The sixth ends the download without a pause, so the index stays within the five entries.
    if (++attempt >= kDownloadAttempts) {
      return finish_download(updater, end.reason.empty() ? "net" : end.reason, installer);
    }
    updater.pause(kRetryPauses[static_cast<std::size_t>(attempt - 1)]);
  }

  // One descriptor serves the hash, the flush and the mode change, so all three act on the same
  // file even if the name changes meanwhile. O_NOFOLLOW makes the open fail on a symbolic link.
  UniqueFd fd(::open(partial.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!fd || !verify_download(fd.get(), job.size, job.sha256)) {
    ::unlink(partial.c_str());
    // The partial file is deleted first, because at full length it would be taken as complete by
    // the next download and fail in the same way.
    return finish_download(updater, "sha", installer);
  }
  // Durable and executable by its owner alone before it takes the final name.
  if (::fsync(fd.get()) != 0 || ::fchmod(fd.get(), 0700) != 0) return finish_download(updater, "disk", installer);
  fd.reset();
  ::unlink(installer.c_str());
  // Both names lie in the updates folder, so the rename moves no data, and the final name appears
  // only with the complete file behind it.
  if (::rename(partial.c_str(), installer.c_str()) != 0) return finish_download(updater, "disk", installer);
  sync_folder(updater.updates_dir);
  set_progress(updater, job.size);
  finish_download(updater, std::nullopt, installer);
}

}  // namespace quilmora
