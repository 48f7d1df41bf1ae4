#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace quilmora::platform {

// The loopback port of a database folder name that Chromium gives an origin's IndexedDB data in a profile,
// "http_127.0.0.1_<port>.indexeddb.leveldb"; 0 for any other name (another host or scheme, the blob folder, a
// port that is not a plain decimal number).
std::uint16_t loopback_database_port(std::string_view folder_name);

// The ports of "http://127.0.0.1:<port>" origins that hold IndexedDB data in the browser profile (the folder given
// to --user-data-dir), in ascending order. Chromium keeps each origin's default databases in a folder of its own
// under "Default/IndexedDB"; an unreadable or missing folder gives an empty list.
std::vector<std::uint16_t> loopback_database_ports(const std::filesystem::path& profile_folder);

}  // namespace quilmora::platform
