#pragma once

// The part files being written (`DesktopApiState::live_parts`), saved to "folder-parts.json" after every change so
// that the next start deletes whatever a crash left behind.

#include <string>

#include "common/unique_fd.hpp"

namespace quilmora {
struct DesktopApiState;
}

namespace quilmora::desktop_api {

enum class PartChange : bool { Add, Remove };

// Adds or removes the part file's absolute path and rewrites the list, also when nothing changed. A failed write
// of the list is ignored: it costs only the clean-up of a crash.
void update_part_registry(DesktopApiState& state, const std::string& part_path, PartChange change);

// Gives up a part file: closes it, deletes `part_name` in `folder` (the folder it was opened in) and unregisters
// `part_path`.
void abort_part_file(DesktopApiState& state, int folder, const std::string& part_name, const std::string& part_path,
                     UniqueFd file);

}  // namespace quilmora::desktop_api
