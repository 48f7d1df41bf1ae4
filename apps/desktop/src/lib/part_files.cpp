/*
 * Names the files that are still being written, keeps a list of them on disk and deletes them. The
 * list lets a later run find leftovers: load_part_file_list reads it and remove_part_files acts on
 * it, while remove_live_part_files clears the current run's own set.
 */
#include "lib/part_files.hpp"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "common/file_io.hpp"
#include "lib/server_state.hpp"

namespace quilmora {

std::string part_file_path(std::string_view target) { return std::string(target) + std::string(kPartFileSuffix); }

Status save_part_file_list(const std::filesystem::path& file, const std::set<std::string>& paths) {
  const nlohmann::json list(paths);
  // Paths may hold bytes that are not UTF-8; the replace handler substitutes them where dump would
  // otherwise throw.
  return write_file_atomically(file, list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), 0600);
}

std::optional<std::vector<std::string>> load_part_file_list(const std::filesystem::path& file) {
  auto bytes = read_file_bytes(file);
  if (!bytes) return std::nullopt;
  const auto parsed = nlohmann::json::parse(*bytes, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_array()) return std::nullopt;
  std::vector<std::string> paths;
  for (const auto& item : parsed) {
    if (!item.is_string()) return std::nullopt;
    paths.push_back(item.get<std::string>());
  }
  return paths;
}

// The list goes last, so a run stopped halfway still finds it next time; paths already deleted
// just fail to unlink.
void remove_part_files(const std::vector<std::string>& listed, const std::filesystem::path& list_file) {
  for (const auto& path : listed) {
    // Writers list full paths; a relative one would be taken from wherever this process happens to run.
    if (path.starts_with('/') && path.ends_with(kPartFileSuffix)) ::unlink(path.c_str());
  }
  ::unlink(list_file.c_str());
}

void remove_live_part_files(DesktopApiState& desktop) {
  desktop.live_parts.with([&](std::set<std::string>& parts) {
    for (const auto& path : parts) ::unlink(path.c_str());
    parts.clear();
    if (!desktop.parts_file.empty()) ::unlink(desktop.parts_file.c_str());
  });
}

}  // namespace quilmora
