#include "platform/download_folder.hpp"

#include <string_view>

#include "common/file_io.hpp"
#include "platform/known_folders.hpp"

namespace quilmora::platform {

std::optional<std::filesystem::path> download_folder(const EnvironmentLookup& environment) {
  const auto profile = known_folder(KnownFolder::Profile, environment);
  if (!profile) return std::nullopt;
  const auto config = known_folder(KnownFolder::RoamingAppData, environment);
  const auto text = config ? read_file_bytes(*config / "user-dirs.dirs", 64 * 1024) : make_error("io");
  if (text) {
    constexpr std::string_view kKey = "XDG_DOWNLOAD_DIR=";
    std::string_view rest = *text;
    while (!rest.empty()) {
      const auto end = rest.find('\n');
      auto line = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      if (!line.starts_with(kKey)) continue;
      line.remove_prefix(kKey.size());
      if (line.size() < 2 || line.front() != '"' || line.back() != '"') break;
      line = line.substr(1, line.size() - 2);
      if (line.starts_with("$HOME/") && line.size() > 6) return *profile / line.substr(6);
      if (line.starts_with('/')) return std::filesystem::path(line);
      break;
    }
  }
  return *profile / "Downloads";
}

}  // namespace quilmora::platform
