#pragma once

#include <filesystem>

#include "app/server_state.hpp"
#include "common/result.hpp"

namespace quilmora {

// Whether this run may rewrite "folders.json".
enum class FolderFileUse : bool { Rewrite, LeaveAlone };

struct LoadedFolderRegistry {
  FolderRegistry folders;
  FolderFileUse use = FolderFileUse::Rewrite;
};

// "folders.json": one JSON object whose members are all texts (folder id to absolute path). No file gives an
// empty registry. Content that does not parse as that (not JSON, another shape, one value that is not text) also
// gives an empty registry, and the file is first set aside as "folders.json.bad" (or the next free numbered name):
// the next save would otherwise replace the user's folder ids for good. A file that cannot be read (no access, a
// failing disk) may be whole: it stays where it is and must not be rewritten in this run (LeaveAlone), so that the
// ids come back at the next start; so does damaged content that could not be set aside.
LoadedFolderRegistry load_folder_registry(const std::filesystem::path& file);

// Writes the registry as one compact JSON object, atomically (".tmp", fsync, rename), readable by the user alone.
// Error codes: "disk_full" when the disk is full, "io" otherwise; the old file is then untouched.
Status save_folder_registry(const std::filesystem::path& file, const FolderRegistry& registry);

}  // namespace quilmora
