/*
 * Works out the user's folders from environment variables, falling back step by step to the
 * account database or a freshly made temporary folder. known_folder tries the Windows variable
 * first, then hands over to xdg_folder, home or private_temporary_folder; each variable read
 * passes through absolute_value. The lookups keep no state except the temporary folder, which is
 * remembered under a mutex until discard_private_temporary_folder removes it.
 */
#include "platform/known_folders.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/folder_removal.hpp"

namespace quilmora::platform {
namespace {

std::optional<std::filesystem::path> account_home() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when the system sets no limit, hence the fallback size. The entry's strings
  // live in this buffer, so the folder is copied into a path before returning.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r also returns 0 when the user has no entry; only the null `found` tells that apart.
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
      found->pw_dir[0] == '\0') {
    return std::nullopt;
  }
  return std::filesystem::path(found->pw_dir);
}

// A variable counts only when it holds an absolute path: a relative one would move the folder with the working
// folder of whoever started the program.
std::optional<std::string> absolute_value(const EnvironmentLookup& environment, std::string_view name) {
  auto value = non_empty(environment, name);
  if (!value || value->front() != '/') return std::nullopt;
  return value;
}

std::optional<std::filesystem::path> home(const EnvironmentLookup& environment) {
  if (auto value = absolute_value(environment, "HOME")) return std::filesystem::path(*value);
  return account_home();
}

std::optional<std::filesystem::path> xdg_folder(const EnvironmentLookup& environment, std::string_view variable,
                                                std::string_view fallback_under_home) {
  if (auto value = absolute_value(environment, variable)) return std::filesystem::path(*value);
  // The fallback has to be relative, since joining an absolute path with / would discard the home
  // folder. With HOME=/home/u, ".config" gives /home/u/.config.
  if (auto base = home(environment)) return *base / fallback_under_home;
  return std::nullopt;
}

// One private folder per process, made on first use: 0700 and owned by the user, so nothing of the shell's lies
// under a fixed name in the shared temporary folder.
std::mutex temporary_mutex;
std::optional<std::filesystem::path> made_temporary;

std::optional<std::filesystem::path> private_temporary_folder(const EnvironmentLookup& environment) {
  std::lock_guard lock(temporary_mutex);
  // Once made, the folder stays the answer even if TMPDIR changes. A failed mkdtemp stores
  // nothing, so the next call tries again.
  if (made_temporary) return made_temporary;
  std::string base = "/tmp";
  if (auto value = absolute_value(environment, "TMPDIR")) base = *value;
  std::string pattern = base + "/quilmora-XXXXXX";
  // mkdtemp writes the chosen name over the six X's in place, so `pattern` holds the real path
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  made_temporary = std::filesystem::path(pattern);
  return made_temporary;
}

}  // namespace

std::optional<std::filesystem::path> known_folder(KnownFolder folder, const EnvironmentLookup& environment) {
  switch (folder) {
    case KnownFolder::LocalAppData:
      if (auto value = absolute_value(environment, "LOCALAPPDATA")) return std::filesystem::path(*value);
      return xdg_folder(environment, "XDG_DATA_HOME", ".local/share");
    case KnownFolder::RoamingAppData:
      if (auto value = absolute_value(environment, "APPDATA")) return std::filesystem::path(*value);
      return xdg_folder(environment, "XDG_CONFIG_HOME", ".config");
    case KnownFolder::Temp:
      if (auto value = absolute_value(environment, "TEMP")) return std::filesystem::path(*value);
      return private_temporary_folder(environment);
    case KnownFolder::Profile:
      if (auto value = absolute_value(environment, "USERPROFILE")) return std::filesystem::path(*value);
      return home(environment);
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> known_folder_path(std::string_view variable,
                                                       const EnvironmentLookup& environment) {
  if (variable == "LOCALAPPDATA") return known_folder(KnownFolder::LocalAppData, environment);
  if (variable == "APPDATA") return known_folder(KnownFolder::RoamingAppData, environment);
  if (variable == "TEMP") return known_folder(KnownFolder::Temp, environment);
  if (variable == "USERPROFILE") return known_folder(KnownFolder::Profile, environment);
  return std::nullopt;
}

bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
  if (a.empty() || b.empty()) return false;
  struct stat first {};
  struct stat second {};
  if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
  // An inode number is unique only within one file system, so the device has to match too.
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void discard_private_temporary_folder() {
  std::lock_guard lock(temporary_mutex);
  if (!made_temporary) return;
  (void)remove_folder_tree(*made_temporary);
  // Forgetting the path lets a later request for Temp make a new folder instead of handing out the
  // removed one.
  made_temporary.reset();
}

std::optional<std::filesystem::path> running_executable_path() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || path.empty()) return std::nullopt;
  return path;
}

}  // namespace quilmora::platform
