/*
 * Makes, checks and cleans up the part files that hold a write until it is complete. The checks
 * look at a name inside an open folder, and create_part_file then claims that name for a new file.
 * The list functions store the paths of unfinished files, so that a later start can load them and
 * hand them to remove_part_files, while remove_live_part_files does the same work for the current
 * run.
 */
#include "desktop_api/part_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>

#include "app/server_state.hpp"
#include "common/file_io.hpp"
#include "desktop_api/folder_access.hpp"

namespace quilmora {
namespace {

using desktop_api::file_system_error;

// What lies at `name`, links not followed; none when nothing does.
Result<std::optional<struct stat>> look_at(int folder, const std::string& name) {
  struct stat info {};
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return std::optional(info);
  // A free name is an answer, not a failure: the result succeeds and holds an empty optional.
  if (errno == ENOENT) return std::optional<struct stat>();
  return file_system_error(errno);
}

}  // namespace

Status refuse_shared_file(const struct stat& info, const std::string& name) {
  if (!S_ISDIR(info.st_mode) && info.st_nlink > 1) return make_error("io", name + " has more than one link");
  return ok_status();
}

Status check_part_target(int folder, const std::string& name) {
  auto info = look_at(folder, name);
  if (!info) return info.error();
  // A symbolic link with a single name passes here, since look_at describes the link itself and a
  // rename replaces it.
  return *info ? refuse_shared_file(**info, name) : ok_status();
}

Status check_leftover_part(int folder, const std::string& name) {
  auto info = look_at(folder, name);
  if (!info) return info.error();
  if (!*info) return ok_status();
  // Tested before the plain-file check, which would otherwise report a link as "io".
  if (S_ISLNK((*info)->st_mode)) return make_error(std::string(desktop_api::kLink), name);
  if (!S_ISREG((*info)->st_mode)) return make_error("io", "the part file is not a plain file");
  return refuse_shared_file(**info, name);
}

Result<UniqueFd> create_part_file(int folder, const std::string& name) {
  if (::unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) return file_system_error(errno);
  // O_EXCL fails if anything, even a dangling link, appeared at the name after the removal.
  UniqueFd file(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!file) {
    if (errno == EEXIST) return make_error("io", "another file took the part file's name");
    return file_system_error(errno);
  }
  return file;
}

std::string part_file_path(std::string_view target) { return std::string(target) + std::string(kPartFileSuffix); }

Status save_part_file_list(const std::filesystem::path& file, const std::set<std::string>& paths) {
  const nlohmann::json list(paths);
  // A path that is not valid UTF-8 would make dump throw. Replacing its bad bytes spoils that one
  // entry but still saves the others.
  return write_file_atomically(file, list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), 0600);
}

std::optional<std::vector<std::string>> load_part_file_list(const std::filesystem::path& file) {
  auto bytes = read_file_bytes(file);
  if (!bytes) return std::nullopt;
  // With exceptions off, damaged text comes back as a discarded value, tested next.
  const auto parsed = nlohmann::json::parse(*bytes, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_array()) return std::nullopt;
  std::vector<std::string> paths;
  for (const auto& item : parsed) {
    // One entry of another type rejects the whole list, including the paths already gathered.
    if (!item.is_string()) return std::nullopt;
    paths.push_back(item.get<std::string>());
  }
  return paths;
}

void remove_part_files(const std::vector<std::string>& listed, const std::filesystem::path& list_file) {
  for (const auto& path : listed) {
    // Writers list full paths; a relative one would be taken from wherever this process happens to run.
    if (path.starts_with('/') && path.ends_with(kPartFileSuffix)) ::unlink(path.c_str());
  }
  ::unlink(list_file.c_str());
}

void remove_live_part_files(DesktopApiState& desktop) {
  desktop.live_parts.with([&](std::set<std::string>& parts) {
    // The lock is held until the list file is gone, so update_part_registry cannot write it again
    // halfway through.
    for (const auto& path : parts) ::unlink(path.c_str());
    parts.clear();
    if (!desktop.parts_file.empty()) ::unlink(desktop.parts_file.c_str());
  });
}

}  // namespace quilmora
