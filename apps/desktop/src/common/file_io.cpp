/*
 * Reads whole files under a size cap and replaces files through a sibling temporary file. The new
 * content is written, synced and closed before the rename puts it in place, and only then is the
 * folder synced. Failed system calls become error values, with errno copied before any clean-up
 * call that could change it.
 */
#include "common/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/unique_fd.hpp"

namespace quilmora {
namespace {

// A used-up quota (EDQUOT) gets the same code as a full disk.
Error io_error(int error_number) {
  return make_error(error_number == ENOSPC || error_number == EDQUOT ? "disk_full" : "io", std::strerror(error_number));
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // One call may take only part of the bytes, so the loop goes on with the rest.
    const auto written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

Result<std::string> read_file_bytes(const std::filesystem::path& path, std::size_t limit) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return make_error(errno == ENOENT ? "not_found" : "io", std::strerror(errno));
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const auto got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return make_error("io", std::strerror(errno));
    }
    if (got == 0) return bytes;
    // Checked before appending: a file of exactly `limit` bytes passes, one byte more fails, and
    // `bytes` never holds more than the limit.
    if (bytes.size() + static_cast<std::size_t>(got) > limit) return make_error("too_large");
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

Status write_file_atomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
  auto temporary = path;
  temporary += ".tmp";
  UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode));
  if (!fd) return io_error(errno);
  if (!write_all(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
    // Closing and unlinking may overwrite errno, so the cause is kept first.
    const int failure = errno;
    fd.reset();
    ::unlink(temporary.c_str());
    return io_error(failure);
  }
  fd.reset();
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int failure = errno;
    ::unlink(temporary.c_str());
    return io_error(failure);
  }
  // A bare file name has an empty parent path, which open would refuse; its folder is the current
  // one.
  sync_folder(path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path());
  return ok_status();
}

void sync_folder(const std::filesystem::path& folder) {
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) ::fsync(fd.get());
}

bool create_folders(const std::filesystem::path& folder, mode_t mode) {
  if (folder.empty()) return false;
  std::filesystem::path partial;
  for (const auto& component : folder) {
    partial /= component;
    // EEXIST also comes back for a plain file of that name; the stat at the end tells whether the
    // result is a folder.
    if (::mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) return false;
  }
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace quilmora
