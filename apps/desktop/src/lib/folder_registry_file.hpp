#pragma once

#include <filesystem>

#include "common/result.hpp"
#include "lib/server_state.hpp"

namespace quilmora {

// "folders.json": one JSON object whose members are all texts (folder id to absolute path). No file gives an
// empty registry. A file that is there but cannot be used (unreadable, not JSON, another shape, one value that is
// not text) also gives an empty registry, and is first moved aside as "folders.json.bad": the next save would
// otherwise replace the user's folder ids for good.
FolderRegistry load_folder_registry(const std::filesystem::path& file);

// Writes the registry as one compact JSON object, atomically (".tmp", fsync, rename), readable by the user alone.
// Error codes: "disk_full" when the disk is full, "io" otherwise; the old file is then untouched.
Status save_folder_registry(const std::filesystem::path& file, const FolderRegistry& registry);

}  // namespace quilmora
