/*
 * Reads the user's folder settings whole and scans them line by line; the first line that begins
 * with the key decides the result, even when its value cannot be used.
 */
#include "platform/user_dirs.hpp"

#include <string>

#include "common/file_io.hpp"
#include "platform/known_folders.hpp"

namespace quilmora::platform {

std::optional<std::filesystem::path> user_dir(const EnvironmentLookup& environment, std::string_view name,
                                              const std::filesystem::path& profile) {
  const auto settings = known_folder(KnownFolder::RoamingAppData, environment);
  if (!settings) return std::nullopt;
  const auto text = read_file_bytes(*settings / "user-dirs.dirs", 64 * 1024);
  if (!text) return std::nullopt;
  // The "=" keeps a longer name with the same beginning from matching.
  const std::string key = std::string(name) + "=";
  std::string_view rest = *text;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    auto line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.starts_with(key)) continue;
    line.remove_prefix(key.size());
    // The length test stops a lone quote, which is both first and last character, from passing as
    // a quoted value.
    if (line.size() < 2 || line.front() != '"' || line.back() != '"') return std::nullopt;
    line = line.substr(1, line.size() - 2);
    if (line == "$HOME" || line == "$HOME/") return profile;
    if (line.starts_with("$HOME/")) return profile / line.substr(6);
    if (line.starts_with('/')) return std::filesystem::path(line);
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace quilmora::platform
