#pragma once

#include <filesystem>
#include <span>

#include "common/result.hpp"

namespace quilmora::platform {

// Deletes `folder` with everything in it. Links are removed, never followed, so a link inside the tree (or in the
// folder's own place) cannot lead the deletion elsewhere. A folder that does not exist counts as removed. Error
// "io" when something stayed.
Status remove_folder_tree(const std::filesystem::path& folder);

// Removes the folders, in order, from a process of its own that outlives this one: about three seconds after the
// call, and again three seconds later for whatever the ending program and its browser were still writing. No shell
// is involved. Errors: "path" for an empty list or a folder that is not a plain absolute path (nothing is started
// then), else the system's text when the process cannot be started.
Status schedule_folder_removal(std::span<const std::filesystem::path> folders);

}  // namespace quilmora::platform
