#include "platform/shortcut_folders.hpp"

#include <string>
#include <string_view>
#include <variant>

#include "common/file_io.hpp"
#include "platform/known_folders.hpp"

namespace quilmora::platform {
namespace {

enum class DesktopSetting { Absent, Off };

// The desktop folder named in "user-dirs.dirs" ("XDG_DESKTOP_DIR="$HOME/Schreibtisch""), relative to the profile.
std::variant<std::filesystem::path, DesktopSetting> configured_desktop(const EnvironmentLookup& environment,
                                                                       const std::filesystem::path& profile) {
  const auto roaming = known_folder(KnownFolder::RoamingAppData, environment);
  if (!roaming) return DesktopSetting::Absent;
  const auto text = read_file_bytes(*roaming / "user-dirs.dirs", 64 * 1024);
  if (!text) return DesktopSetting::Absent;
  constexpr std::string_view kKey = "XDG_DESKTOP_DIR=";
  std::string_view rest = *text;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    auto line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.starts_with(kKey)) continue;
    line.remove_prefix(kKey.size());
    if (line.size() < 2 || line.front() != '"' || line.back() != '"') return DesktopSetting::Absent;
    line = line.substr(1, line.size() - 2);
    if (line == "$HOME" || line == "$HOME/") return DesktopSetting::Off;
    if (line.starts_with("$HOME/")) return profile / line.substr(6);
    if (line.starts_with('/')) return std::filesystem::path(line);
    return DesktopSetting::Absent;
  }
  return DesktopSetting::Absent;
}

}  // namespace

ShortcutFolders shortcut_folders(const EnvironmentLookup& environment) {
  ShortcutFolders folders;
  if (const auto local = known_folder(KnownFolder::LocalAppData, environment)) {
    folders.applications = *local / "applications";
  }
  const auto profile = known_folder(KnownFolder::Profile, environment);
  if (!profile) return folders;
  const auto configured = configured_desktop(environment, *profile);
  if (const auto* path = std::get_if<std::filesystem::path>(&configured)) {
    folders.desktop = *path;
  } else if (std::get<DesktopSetting>(configured) == DesktopSetting::Absent) {
    folders.desktop = *profile / "Desktop";
  }
  return folders;
}

}  // namespace quilmora::platform
