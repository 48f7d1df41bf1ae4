/*
 * Chooses the folder for copied originals and writes copies into it. The folder and the storage
 * mode come from the settings on each call, so a changed setting applies from the next one. A copy
 * goes into a part file beside its target, gets its time stamp, is flushed and then renamed into
 * place. The part registry brackets that work: the path is entered before the file is created and
 * taken out only after the file has been renamed or its deletion attempted, so an interrupted copy
 * stays listed.
 */
#include "photos/library_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/server_state.hpp"
#include "app/settings_file.hpp"
#include "common/file_io.hpp"
#include "desktop_api/folder_registry.hpp"
#include "desktop_api/part_file_registry.hpp"
#include "desktop_api/part_files.hpp"

namespace quilmora::photos {
namespace {

// The most one call is asked to copy. A 150 MiB file needs at least three calls, for example 64,
// 64 and 22 MiB, and then one that returns 0 at the end.
constexpr std::size_t kCopyStep = 64 * 1024 * 1024;

// One write may accept fewer bytes than offered, so the pointer and the remaining size move on by
// what was taken. On false, errno is still that of the failed write, and the caller must read it
// at once.
bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const auto written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Plain reads and writes, for file systems that copy_file_range does not serve.
Status copy_by_reading(int from, int to) {
  std::string buffer(1024 * 1024, '\0');
  for (;;) {
    const auto got = ::read(from, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return file_error(errno);
    }
    if (got == 0) return ok_status();
    if (!write_all(to, buffer.data(), static_cast<std::size_t>(got))) return file_error(errno);
  }
}

// Null offsets make the kernel use and advance both descriptors' own positions, so each round
// continues where the last one ended.
Status copy_contents(int from, int to) {
  bool copied_any = false;
  for (;;) {
    const auto copied = ::copy_file_range(from, nullptr, to, nullptr, kCopyStep, 0);
    if (copied > 0) {
      copied_any = true;
      continue;
    }
    if (copied == 0) return ok_status();
    if (errno == EINTR) continue;
    // These errors lead to plain reads and writes only while nothing has been copied. After the
    // first successful step the same codes count as real failures.
    if (!copied_any && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
      return copy_by_reading(from, to);
    }
    return file_error(errno);
  }
}

// Owns the part file's descriptor, so every early return closes it. The time is set after the last
// write, which would otherwise replace it, and before fsync, so that the flush covers it;
// UTIME_OMIT leaves the access time alone. Releasing the descriptor into close lets a late write
// error be reported and prevents a second close.
Status write_part_file(int source, const struct stat& source_info, UniqueFd file) {
  if (auto copied = copy_contents(source, file.get()); !copied) return copied;
  const timespec times[2] = {{0, UTIME_OMIT}, source_info.st_mtim};
  if (::futimens(file.get(), times) != 0 || ::fsync(file.get()) != 0) return file_error(errno);
  if (::close(file.release()) != 0) return file_error(errno);
  return ok_status();
}

}  // namespace

std::optional<std::string> setting_string(const DesktopApiState& state, std::string_view key) {
  return state.settings.with([&](const nlohmann::json& settings) { return settings_text(settings, key); });
}

StorageMode storage_mode(const DesktopApiState& state) {
  return setting_string(state, "storage.originals") == "copy" ? StorageMode::Copy : StorageMode::Link;
}

std::filesystem::path default_library_folder(const PhotoLedger& ledger) { return ledger.data_dir / "anh-goc"; }

std::filesystem::path library_folder(const PhotoLedger& ledger, const DesktopApiState& state) {
  if (const auto id = setting_string(state, "storage.libraryFolder"); id && !id->empty()) {
    if (auto target = desktop_api::resolve_folder_path(state, *id, "")) return target->path();
  }
  return default_library_folder(ledger);
}

std::filesystem::path copy_target_path(const std::filesystem::path& library, std::string_view id,
                                       std::string_view extension) {
  // Skips the id's first two characters and uses the next two as the subfolder, so an id that
  // continues with "3f" lands in "3f". An id shorter than two characters would make substr throw.
  return library / id.substr(2, 2) / (std::string(id) + "." + std::string(extension));
}

Status copy_into_library(DesktopApiState& state, const std::filesystem::path& source,
                         const std::filesystem::path& target) {
  UniqueFd from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (!from) return errno == ENOENT ? make_error("not_found", std::strerror(errno)) : file_error(errno);
  struct stat source_info {};
  if (::fstat(from.get(), &source_info) != 0) return file_error(errno);

  if (!create_folders(target.parent_path(), 0777)) return file_error(errno);
  // Holding the folder open ties the checks, the creation, the rename and the clean-up to one
  // directory, even if its path is renamed meanwhile.
  const UniqueFd folder(::open(target.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return file_error(errno);
  // The part file is made as the folder writer makes its own: what lies at both names checked, a leftover removed
  // and the part file created anew, never through a link. Refused names are not ours, so they are never listed.
  const auto name = target.filename().native();
  const auto part_name = part_file_path(name);
  if (auto checked = check_part_target(folder.get(), name); !checked) return checked;
  if (auto checked = check_leftover_part(folder.get(), part_name); !checked) return checked;
  // The same part name as above, but with its folder, because the registry works with whole paths
  // while the calls on the open folder take bare names.
  const auto part = part_file_path(target.native());
  desktop_api::update_part_registry(state, part, desktop_api::PartChange::Add);
  auto file = create_part_file(folder.get(), part_name);
  if (!file) {
    desktop_api::update_part_registry(state, part, desktop_api::PartChange::Remove);
    return file.error();
  }
  auto written = write_part_file(from.get(), source_info, std::move(*file));
  if (written && ::renameat(folder.get(), part_name.c_str(), folder.get(), name.c_str()) != 0) {
    written = file_error(errno);
  }
  if (!written) {
    ::unlinkat(folder.get(), part_name.c_str(), 0);
    desktop_api::update_part_registry(state, part, desktop_api::PartChange::Remove);
    return written;
  }
  // The rename is an entry in the folder, so the folder is synced as well before the part file is
  // struck off the registry.
  sync_folder(target.parent_path());
  desktop_api::update_part_registry(state, part, desktop_api::PartChange::Remove);
  return ok_status();
}

desktop_api::ApiReply abort_photo_put(UniqueFd file, const std::string& part_path, DesktopApiState& state,
                                      desktop_api::ApiReply reply) {
  // Closed and deleted before it is unregistered, so that an interruption in between leaves the
  // part file listed.
  file.reset();
  ::unlink(part_path.c_str());
  desktop_api::update_part_registry(state, part_path, desktop_api::PartChange::Remove);
  return reply;
}

}  // namespace quilmora::photos
