#pragma once

// The registered folders: the user picks a folder in the system dialog, the shell keeps it under an opaque id in
// `DesktopApiState::folders` (saved to "folders.json" after every change, unless that file could not be read at
// start) and the page names it by that id.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "common/unique_fd.hpp"

namespace quilmora {
struct DesktopApiState;
}

namespace quilmora::desktop_api {

// A place below a registered folder, checked and held open: later operations start from `handle`, never from
// the path text, so a folder renamed or replaced meanwhile cannot redirect them.
struct FolderTarget {
  std::string folder;                 // the registered path, as picked
  std::vector<std::string> segments;  // the checked relative path; none for the folder itself
  UniqueFd handle;                    // the registered folder (O_PATH), links in its own path followed

  // The absolute path of the target, for the part-file list and the file manager.
  std::string path() const;
};

// The path registered under `id`; ids are compared as exact text.
std::optional<std::string> folder_path_by_id(const DesktopApiState& state, std::string_view id);

// The target of `relative` below the folder `id`, checked in this order: "not_found" for an unregistered id,
// "bad_path" for a segment that breaks a rule, "gone" when the registered folder is no longer a folder. The target
// itself need not exist.
Result<FolderTarget> resolve_folder_path(const DesktopApiState& state, std::string_view id, std::string_view relative);

// Fills the span with bytes from the system's secure random source; false when it cannot.
using RandomSource = std::function<bool(std::span<std::uint8_t>)>;
bool system_random_bytes(std::span<std::uint8_t> out);

struct PickedFolder {
  std::string id;
  std::string name;
  std::string path;
};

// Registers a folder from the dialog and remembers it in "folders.last" for the next dialog. A folder already
// registered under an equal path keeps its id and takes the new spelling; otherwise a new id of 24 lower-case
// hexadecimal digits (12 random bytes) is drawn, again when it is taken. Errors: "bad_path" for a path that is not
// valid UTF-8 (it could not be saved), "io" when no random bytes can be had, and the save's "disk_full" or "io";
// after an error the registry is as it was.
Result<PickedFolder> register_picked_folder(DesktopApiState& state, const std::string& picked,
                                            const RandomSource& random = system_random_bytes);

// Removes the id (an unknown id changes nothing) and saves the registry. On a failed save the id stays, in
// memory as on disk, and the save's error is returned.
Status forget_folder(DesktopApiState& state, std::string_view id);

// Where the folder dialog opens: the folder picked last, while it is still a folder.
std::optional<std::filesystem::path> read_last_folder(const DesktopApiState& state);

}  // namespace quilmora::desktop_api
