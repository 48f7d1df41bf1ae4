/*
 * Recognises installer files by name and clears the updates folder of all but those newer than the
 * running version.
 */
#include "update/updates_folder.hpp"

#include <unistd.h>

namespace quilmora {

std::optional<std::string_view> installer_version_text(std::string_view name) {
  constexpr std::string_view kPrefix = "Quilmora-Setup-";
  if (!name.starts_with(kPrefix)) return std::nullopt;
  auto rest = name.substr(kPrefix.size());
  if (rest.ends_with(".part")) rest.remove_suffix(5);
  return rest;
}

void clean_updates_folder(const std::filesystem::path& folder, const Version& running) {
  std::error_code error;
  // The error-code overloads report failure without throwing; an error while opening or advancing
  // ends the loop.
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const auto name = entry->path().filename().string();
    const auto version_text = installer_version_text(name);
    const auto version = version_text ? parse_version(*version_text) : std::nullopt;
    // A name with the right start but no valid version is deleted as well.
    if (version && *version > running) continue;
    // A file deletion only: a sub-folder stays.
    ::unlink(entry->path().c_str());
  }
}

}  // namespace quilmora
