#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quilmora::platform {

// The checks that stand before anything is deleted with its contents. Paths are compared as the bytes the file
// system holds: Linux names are case-sensitive, so nothing is lower-cased and two spellings that differ only in
// letter case name different folders.

// Absolute, free of "." and ".." components, naming at least one folder or file below the root.
bool is_plain_absolute(const std::filesystem::path& path);

// The path's text with repeated "/" collapsed and trailing "/" removed (the root stays "/").
std::string normalize_path_text(const std::filesystem::path& path);

// True when `path` lies directly inside `parent` and, when given, its final name is exactly `expected_name`. Both
// must be plain absolute and `parent` must exist: the path's folder and `parent` are compared after resolving
// links, byte for byte. False on anything that cannot be established.
bool is_direct_child(const std::filesystem::path& path, const std::optional<std::filesystem::path>& parent,
                     std::optional<std::string_view> expected_name = std::nullopt);

}  // namespace quilmora::platform
