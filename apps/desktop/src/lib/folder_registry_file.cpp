/*
 * Loads the map of folder ids to paths from a JSON file. One value that is not a string empties
 * the whole result, so callers never get part of it.
 */
#include "lib/folder_registry_file.hpp"

#include "common/file_io.hpp"

namespace quilmora {

FolderRegistry load_folder_registry(const std::filesystem::path& file) {
  auto bytes = read_file_bytes(file);
  if (!bytes) return {};
  const auto parsed = nlohmann::json::parse(*bytes, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return {};
  FolderRegistry registry;
  for (const auto& [id, path] : parsed.items()) {
    if (!path.is_string()) return {};
    registry[id] = path.get<std::string>();
  }
  return registry;
}

}  // namespace quilmora
