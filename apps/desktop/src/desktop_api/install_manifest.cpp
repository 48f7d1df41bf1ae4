/*
 * Keeps the record of what an installation put on disk as a JSON file and joins two such records.
 * Reading is strict about the two lists but lenient about their entries, so one odd entry does not
 * cost the rest. install_app reads the old record, merges its new plan into it and writes the
 * result back, which keeps paths from earlier runs listed.
 */
#include "desktop_api/install_manifest.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "common/file_io.hpp"

namespace quilmora::desktop_api {
namespace {

constexpr std::size_t kManifestLimit = 1024 * 1024;

// None means the value is no array and makes the caller reject the file; an empty array gives an
// empty list, which is valid.
std::optional<std::vector<std::filesystem::path>> manifest_paths(const nlohmann::json& list) {
  if (!list.is_array()) return std::nullopt;
  std::vector<std::filesystem::path> paths;
  for (const auto& item : list) {
    if (!item.is_string()) continue;
    std::filesystem::path path(item.get<std::string>());
    if (path.is_absolute()) paths.push_back(std::move(path));
  }
  return paths;
}

void append_missing(std::vector<std::filesystem::path>& into, const std::vector<std::filesystem::path>& from) {
  for (const auto& path : from) {
    // Paths just added are found too, so {/a} with {/b, /b} gives {/a, /b}.
    if (std::find(into.begin(), into.end(), path) == into.end()) into.push_back(path);
  }
}

}  // namespace

std::optional<InstallManifest> read_install_manifest(const std::filesystem::path& file) {
  const auto bytes = read_file_bytes(file, kManifestLimit);
  if (!bytes) return std::nullopt;
  // With exceptions off, malformed text gives a discarded value, for which is_object() below is
  // false.
  const auto parsed = nlohmann::json::parse(*bytes, nullptr, false);
  if (!parsed.is_object() || !parsed.contains("files") || !parsed.contains("folders")) return std::nullopt;
  auto files = manifest_paths(parsed["files"]);
  auto folders = manifest_paths(parsed["folders"]);
  if (!files || !folders) return std::nullopt;
  return InstallManifest{std::move(*files), std::move(*folders)};
}

Status write_install_manifest(const std::filesystem::path& file, const InstallManifest& manifest) {
  nlohmann::ordered_json text = {{"files", nlohmann::json::array()}, {"folders", nlohmann::json::array()}};
  for (const auto& path : manifest.files) text["files"].push_back(path.native());
  for (const auto& path : manifest.folders) text["folders"].push_back(path.native());
  // Paths are bytes: a name that is not UTF-8 is written with replacement characters rather than failing.
  return write_file_atomically(file, text.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", 0644);
}

InstallManifest merge_install_manifests(InstallManifest first, const InstallManifest& second) {
  append_missing(first.files, second.files);
  append_missing(first.folders, second.folders);
  return first;
}

}  // namespace quilmora::desktop_api
