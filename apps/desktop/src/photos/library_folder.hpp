#pragma once

// Where the shell keeps the originals it copies (the library folder), how each copy is named, and how a copy is
// written so that the target exists whole or not at all.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "common/unique_fd.hpp"
#include "desktop_api/dispatch.hpp"
#include "photos/photo_ledger.hpp"

namespace quilmora {
struct DesktopApiState;
}

namespace quilmora::photos {

// The setting's text, looked up under the settings lock as a flat or a nested key; none when absent or not a
// string.
std::optional<std::string> setting_string(const DesktopApiState& state, std::string_view key);

// "storage.originals" exactly "copy" copies originals into the library folder; anything else links them.
StorageMode storage_mode(const DesktopApiState& state);

// "anh-goc" in the data folder; it comes into being with the first copy.
std::filesystem::path default_library_folder(const PhotoLedger& ledger);

// The folder of the registry id in "storage.libraryFolder" while it resolves to an existing folder; the default
// library folder in every other case, without an error.
std::filesystem::path library_folder(const PhotoLedger& ledger, const DesktopApiState& state);

// <library>/<digits 1-2 of the id>/<id>.<ext>; the id must have been checked already.
std::filesystem::path copy_target_path(const std::filesystem::path& library, std::string_view id,
                                       std::string_view extension);

// Copies `source` to `target` through the target's registered part file, which gets the source's last-write time
// and is flushed before it is renamed over the target: after a crash the target is the old file or the whole new
// one, and a part file left behind is deleted at the next start. The part file is made as the folder writer's
// are: a leftover removed, never written through a link, and a part file or target with a second name refused
// ("io", nothing changed). On failure the part file is deleted and unregistered and the failed step's error
// ("disk_full", "io", "link", "not_found" for a missing source) is returned.
Status copy_into_library(DesktopApiState& state, const std::filesystem::path& source,
                         const std::filesystem::path& target);

// Ends a failed upload: closes the part file, deletes it (ignoring failure), unregisters it and gives back `reply`.
desktop_api::ApiReply abort_photo_put(UniqueFd file, const std::string& part_path, DesktopApiState& state,
                                      desktop_api::ApiReply reply);

}  // namespace quilmora::photos
