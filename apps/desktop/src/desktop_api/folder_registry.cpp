/*
 * Keeps the folders the user picked under random ids, so that a folder is addressed by its id and
 * a relative path. register_picked_folder adds an entry or renews one, resolve_folder_path turns
 * an id and a path into an open handle with checked segments, and forget_folder drops the entry.
 * Both changing calls save within the same access to the registry and undo their change in memory
 * when the save fails, so memory does not run ahead of the file. The last picked folder is
 * remembered in a file of its own beside the registry.
 */
#include "desktop_api/folder_registry.hpp"

#include <fcntl.h>
#include <sodium.h>

#include <array>

#include "app/server_state.hpp"
#include "common/digest.hpp"
#include "common/file_io.hpp"
#include "desktop_api/folder_paths.hpp"
#include "desktop_api/folder_registry_file.hpp"

namespace quilmora::desktop_api {
namespace {

constexpr std::size_t kIdBytes = 12;
// More draws than this without a free id means the source is not random.
constexpr int kIdDraws = 8;

// Only the extension differs from the registry's file: "x.json" gives "x.last".
std::filesystem::path last_folder_file(const DesktopApiState& state) {
  auto file = state.folders_file;
  file.replace_extension("last");
  return file;
}

std::optional<std::string> draw_free_id(const FolderRegistry& folders, const RandomSource& random) {
  for (int draw = 0; draw < kIdDraws; ++draw) {
    std::array<std::uint8_t, kIdBytes> bytes{};
    // A source that fails ends the search at once; further draws are only for ids already taken.
    if (!random(bytes)) return std::nullopt;
    auto id = to_hex(bytes);
    if (!folders.contains(id)) return id;
  }
  return std::nullopt;
}

// Saves the registry, unless the file was there at start but unreadable: writing then would replace ids that a
// later start could still read with only this run's.
Status save_registry(const DesktopApiState& state, const FolderRegistry& folders) {
  // Success is reported although nothing was written, so callers keep their change and it lasts
  // for this run only.
  if (!state.folders_file_writable) return ok_status();
  return save_folder_registry(state.folders_file, folders);
}

}  // namespace

std::string FolderTarget::path() const { return join_folder_path(folder, segments); }

// Returns a copy of the path, which stays valid when the entry is changed or forgotten afterwards.
std::optional<std::string> folder_path_by_id(const DesktopApiState& state, std::string_view id) {
  return state.folders.with([&](const FolderRegistry& folders) -> std::optional<std::string> {
    const auto found = folders.find(std::string(id));
    if (found == folders.end()) return std::nullopt;
    return found->second;
  });
}

Result<FolderTarget> resolve_folder_path(const DesktopApiState& state, std::string_view id, std::string_view relative) {
  auto folder = folder_path_by_id(state, id);
  // The id and the text are checked before the disk is touched, so a bad path is reported as such
  // even when the folder is gone.
  if (!folder) return make_error("not_found");
  auto segments = split_relative_path(relative);
  if (!segments) return make_error("bad_path");
  // A relative path (only a hand-edited file holds one) would depend on where the shell was started.
  UniqueFd handle(folder->starts_with('/') ? ::open(folder->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC) : -1);
  if (!handle) return make_error("gone", *folder);
  // The handle is that of the registered folder, not of the target: the segments are checked as
  // text only and may not exist.
  return FolderTarget{std::move(*folder), std::move(*segments), std::move(handle)};
}

bool system_random_bytes(std::span<std::uint8_t> out) {
  // sodium_init returns 1 when the library is already set up, so only a negative value is a
  // failure and repeated calls are fine.
  if (sodium_init() < 0) return false;
  randombytes_buf(out.data(), out.size());
  return true;
}

Result<PickedFolder> register_picked_folder(DesktopApiState& state, const std::string& picked,
                                            const RandomSource& random) {
  if (!is_valid_utf8(picked)) return make_error("bad_path", "the folder's path is not UTF-8");
  // Only a hint for the next dialog: a failure costs the user a few clicks, nothing more.
  if (!state.folders_file.empty()) (void)write_file_atomically(last_folder_file(state), picked, 0600);

  return state.folders.with([&](FolderRegistry& folders) -> Result<PickedFolder> {
    std::string id;
    std::optional<std::string> replaced;
    // The registry is keyed by id, so the paths are searched one by one. Picking a known folder
    // again, even spelled "/a/b/" instead of "/a/b", keeps its id, and ids already handed out go
    // on working.
    for (const auto& [known_id, path] : folders) {
      if (same_folder_path(path, picked)) {
        id = known_id;
        replaced = path;
        break;
      }
    }
    if (id.empty()) {
      auto drawn = draw_free_id(folders, random);
      if (!drawn) return make_error("io", "no folder id could be drawn");
      id = std::move(*drawn);
    }
    // A known folder takes over the new spelling; the old one is held in `replaced` in case the
    // save fails.
    folders[id] = picked;
    if (auto saved = save_registry(state, folders); !saved) {
      if (replaced) {
        folders[id] = *replaced;
      } else {
        folders.erase(id);
      }
      return saved.error();
    }
    return PickedFolder{id, folder_name_text(picked), picked};
  });
}

Status forget_folder(DesktopApiState& state, std::string_view id) {
  return state.folders.with([&](FolderRegistry& folders) -> Status {
    const auto found = folders.find(std::string(id));
    // An unknown id counts as forgotten, so repeating the call does no harm and writes nothing.
    if (found == folders.end()) return ok_status();
    // Copied before the erase, which invalidates `found`; the path is needed to put the entry back
    // under the same id.
    auto path = found->second;
    folders.erase(found);
    if (auto saved = save_registry(state, folders); !saved) {
      folders.emplace(std::string(id), std::move(path));
      return saved.error();
    }
    return ok_status();
  });
}

std::optional<std::filesystem::path> read_last_folder(const DesktopApiState& state) {
  if (state.folders_file.empty()) return std::nullopt;
  auto text = read_file_bytes(last_folder_file(state), 64 * 1024);
  if (!text || text->empty() || !is_valid_utf8(*text)) return std::nullopt;
  std::filesystem::path folder(*text);
  std::error_code failure;
  // The error_code form does not throw: a folder that was deleted or cannot be examined just gives
  // no hint.
  if (!std::filesystem::is_directory(folder, failure)) return std::nullopt;
  return folder;
}

}  // namespace quilmora::desktop_api
