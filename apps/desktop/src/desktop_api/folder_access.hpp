#pragma once

// File operations below a registered folder. Each starts from a handle of the folder and opens one segment at a
// time with O_NOFOLLOW: a symbolic link anywhere below the folder is refused, whatever it points to, so no write,
// listing, creation or deletion ever reaches outside the folder the user picked.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "common/unique_fd.hpp"
#include "desktop_api/replies.hpp"

namespace quilmora::desktop_api {

// Error codes of these operations, beside "disk_full" and "io".
inline constexpr std::string_view kMissing = "missing";       // a segment does not exist
inline constexpr std::string_view kNotFolder = "not_folder";  // a segment that must be a folder is something else
inline constexpr std::string_view kLink = "link";             // a segment is a symbolic link

// The error of a failed call: "disk_full" for a full disk or quota, "missing" for a name that does not exist,
// "io" for anything else.
Error file_system_error(int error_number);

// The kind a route replies with for an error of a folder operation: "link" is a refused path (bad_path), the
// route kinds keep their own, a full disk is disk_full and everything else io.
FolderErrorKind folder_error_kind(const Error& error);

enum class CreateFolders : bool { No, Yes };

// The folder that the segments name beneath `folder` (an open folder handle, O_PATH is enough), as an O_PATH
// handle. With CreateFolders::Yes every missing folder on the way is made. An empty list opens `folder` again.
Result<UniqueFd> open_folder_beneath(int folder, std::span<const std::string> segments, CreateFolders create);

// Names of the plain files directly in the folder, in the order the system gives them. Folders, symbolic links,
// devices and entries that cannot be examined are left out.
Result<std::vector<std::string>> list_plain_files(int folder);

// Deletes the file `name` in `folder`. A name that is not there counts as deleted; a folder of that name is "io"
// and a symbolic link is "link".
Status remove_file_beneath(int folder, const std::string& name);

}  // namespace quilmora::desktop_api
