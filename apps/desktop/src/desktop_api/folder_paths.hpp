#pragma once

// The text rules of folder paths: the relative paths the page sends below a registered folder, and the picked
// folders themselves. Nothing here touches the disk.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <vector>
#include "common/utf8.hpp"

namespace quilmora::desktop_api {

// The segments of a relative path ("a/b.jpg" → {"a", "b.jpg"}); an empty path has none. None when any piece
// between "/" breaks a segment rule. The rules are the portable ones of the album's users, whatever file system
// the folder lies on, so a folder written here can be copied anywhere: 1 to 255 bytes; not ending in a space or
// "."; no control character and none of \ : * ? " < > |; no device name (CON, PRN, AUX, NUL, COM0-9, LPT0-9) as
// the part before the first ".", in any letter case. Leading, trailing and doubled "/" make empty segments.
std::optional<std::vector<std::string>> split_relative_path(std::string_view relative);

// Two folder paths name the same folder when their components are equal byte for byte; repeated and trailing
// "/" and "." components make no difference, letter case does.
bool same_folder_path(std::string_view a, std::string_view b);

// The folder's own name as shown to the user: its last component, or the whole path for the root.
std::string folder_name_text(std::string_view path);

// `folder` joined with the segments by "/", repeated and trailing "/" of `folder` dropped.
std::string join_folder_path(std::string_view folder, const std::vector<std::string>& segments);

}  // namespace quilmora::desktop_api
