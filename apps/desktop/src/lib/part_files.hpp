#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace quilmora {

struct DesktopApiState;

// Every file the shell writes for the page grows under its target's path with this suffix until it is complete.
inline constexpr std::string_view kPartFileSuffix = ".quilmora-part";

// The part file of a target: the target's path with the suffix appended to its file name, in the same folder.
std::string part_file_path(std::string_view target);

// Rewrites "folder-parts.json" as a compact JSON array of the paths, atomically: a list torn by a crash would not
// parse at the next start, and the part files it named would stay on disk for good.
Status save_part_file_list(const std::filesystem::path& file, const std::set<std::string>& paths);

// The list of "folder-parts.json": a JSON array of texts, also an empty one. None for anything else (missing,
// unreadable, damaged), in which case nothing is cleaned and the file stays.
std::optional<std::vector<std::string>> load_part_file_list(const std::filesystem::path& file);

// Deletes the part files an earlier run left behind, then the list itself. Only absolute paths whose last 14 bytes
// are exactly ".quilmora-part" are deleted, whatever else the list names; every failure is ignored.
void remove_part_files(const std::vector<std::string>& listed, const std::filesystem::path& list_file);

// At exit: deletes the part files of this run and the list file, under the set's lock.
void remove_live_part_files(DesktopApiState& desktop);

}  // namespace quilmora
