#pragma once

#include <filesystem>

#include "lib/server_state.hpp"

namespace quilmora {

// "folders.json": one JSON object whose members are all texts. Anything else (no file, unreadable, not JSON, another
// shape, one value that is not text) gives an empty registry and leaves the file as it is.
FolderRegistry load_folder_registry(const std::filesystem::path& file);

}  // namespace quilmora
