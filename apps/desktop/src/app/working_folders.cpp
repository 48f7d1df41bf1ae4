/*
 * Works out the application's per-user folders from an environment lookup, passing on an empty
 * result when the base folder is unknown. The folder for setup runs is also created and checked
 * here before its path is returned. The single-instance key is a hash of the real data folder's
 * path, so it changes whenever that path does.
 */
#include "app/working_folders.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "common/digest.hpp"
#include "common/file_io.hpp"
#include "context/product.hpp"
#include "platform/known_folders.hpp"

namespace quilmora {
namespace {

// A folder of this user's, reached without a link, that nobody else can enter (made so when it was not).
bool is_private_folder(const std::filesystem::path& folder) {
  struct stat info {};
  // lstat does not follow a link, so a link fails the directory test.
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
  // Mode 0755 leaves 055 under the mask and is tightened to 0700; 0700 leaves 0 and is untouched.
  if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return false;
  return true;
}

}  // namespace

std::optional<std::filesystem::path> real_data_folder(const platform::EnvironmentLookup& environment) {
  auto local = platform::known_folder(platform::KnownFolder::LocalAppData, environment);
  if (!local) return std::nullopt;
  return *local / kAppIdentifier;
}

std::optional<std::filesystem::path> roaming_app_folder(const platform::EnvironmentLookup& environment) {
  auto roaming = platform::known_folder(platform::KnownFolder::RoamingAppData, environment);
  if (!roaming) return std::nullopt;
  return *roaming / kAppIdentifier;
}

std::optional<std::filesystem::path> setup_data_folder(const platform::EnvironmentLookup& environment) {
  const auto temporary = platform::known_folder(platform::KnownFolder::Temp, environment);
  if (!temporary) return std::nullopt;
  auto folder = *temporary / "Quilmora-setup-data";
  create_folders(folder, 0700);
  // This check, not the result of the creation, decides whether the fixed name is used.
  if (is_private_folder(folder)) return folder;
  std::string pattern = (*temporary / "Quilmora-setup-data-XXXXXX").native();
  // mkdtemp overwrites the X's in place, so the pattern must be writable and afterwards holds the
  // real name.
  if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return std::filesystem::path(pattern);
}

std::filesystem::path main_profile_folder(const std::filesystem::path& data_dir) { return data_dir / "webview"; }

std::string single_instance_key(const platform::EnvironmentLookup& environment) {
  const auto data = real_data_folder(environment);
  return to_hex(sha256(data ? data->native() : std::string())).substr(0, 32);
}

}  // namespace quilmora
