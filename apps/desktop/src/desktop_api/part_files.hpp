#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "common/unique_fd.hpp"

namespace quilmora {

struct DesktopApiState;

// Every file the shell writes for the page grows under its target's path with this suffix until it is complete.
inline constexpr std::string_view kPartFileSuffix = ".quilmora-part";

// The part file of a target: the target's path with the suffix appended to its file name, in the same folder.
std::string part_file_path(std::string_view target);

// How a part file is made, by the folder writer and by the library folder's copies alike. `folder` is an open
// handle of the folder that holds the target and its part file (O_PATH is enough); names are single segments.
//
// A name that another name shares (a hard link) is refused with "io": a hard link planted at a part file's name
// points at any file of the same disk, and the bytes written would land there. Folders always have several links.
Status refuse_shared_file(const struct stat& info, const std::string& name);

// The target is replaced by a rename, never written through; it is still refused when another name shares it.
// Nothing at the name passes.
Status check_part_target(int folder, const std::string& name);

// A part file left by an earlier attempt is ours to replace only when it is a plain file with no other name: a
// symbolic link is "link", anything else "io". Nothing at the name passes.
Status check_leftover_part(int folder, const std::string& name);

// Makes a new, empty part file, never through a link. A leftover of an earlier attempt is removed first rather
// than truncated, so the bytes always go to a file of our own making. Errors: "io" when another file took the name
// between the removal and the creation, else the system's ("disk_full", "missing", "io").
Result<UniqueFd> create_part_file(int folder, const std::string& name);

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
