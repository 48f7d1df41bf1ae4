/*
 * Keeps the id-to-path map as JSON, and lets a load decide whether later saves may touch the file.
 */
#include "desktop_api/folder_registry_file.hpp"

#include "common/file_io.hpp"
#include "common/set_aside.hpp"

namespace quilmora {
namespace {

std::optional<FolderRegistry> parse_registry(const std::string& bytes) {
  // With exceptions switched off, malformed text comes back as a discarded value instead of a
  // throw.
  const auto parsed = nlohmann::json::parse(bytes, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  FolderRegistry registry;
  for (const auto& [id, path] : parsed.items()) {
    // One wrong member rejects the whole object, so a partly read registry is never saved over the
    // full file.
    if (!path.is_string()) return std::nullopt;
    registry[id] = path.get<std::string>();
  }
  return registry;
}

}  // namespace

LoadedFolderRegistry load_folder_registry(const std::filesystem::path& file) {
  auto bytes = read_file_bytes(file);
  if (!bytes) {
    if (bytes.error().code == "not_found") return {};
    return {{}, FolderFileUse::LeaveAlone};
  }
  if (auto registry = parse_registry(*bytes)) return {std::move(*registry), FolderFileUse::Rewrite};
  const auto aside = set_file_aside(file);
  // "not_found" means the damaged file vanished after it was read: nothing is left to protect, so
  // rewriting stays allowed.
  if (!aside && aside.error().code != "not_found") return {{}, FolderFileUse::LeaveAlone};
  return {};
}

Status save_folder_registry(const std::filesystem::path& file, const FolderRegistry& registry) {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [id, path] : registry) object[id] = path;
  // Paths are checked for UTF-8 before they are registered; replacing keeps a stray byte from failing the save.
  return write_file_atomically(file, object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), 0600);
}

}  // namespace quilmora
