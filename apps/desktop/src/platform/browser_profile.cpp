/*
 * Recovers ports from the folder names under a profile's IndexedDB directory, without opening a
 * database. The listing hands each real directory's name to the parser, whose 0 for a mismatch
 * doubles as the signal to skip it.
 */
#include "platform/browser_profile.hpp"

#include <algorithm>
#include <system_error>

namespace quilmora::platform {
namespace {

constexpr std::string_view kPrefix = "http_127.0.0.1_";
constexpr std::string_view kSuffix = ".indexeddb.leveldb";

}  // namespace

std::uint16_t loopback_database_port(std::string_view folder_name) {
  if (!folder_name.starts_with(kPrefix) || !folder_name.ends_with(kSuffix)) return 0;
  // No end of the prefix is also a start of the suffix, so the two cannot overlap and this length
  // cannot wrap below zero.
  const auto digits = folder_name.substr(kPrefix.size(), folder_name.size() - kPrefix.size() - kSuffix.size());
  // Five digits keep the value under 100000, so it cannot overflow before the range check;
  // refusing a leading 0 leaves each port one spelling.
  if (digits.empty() || digits.size() > 5 || digits.front() == '0') return 0;
  unsigned port = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;
    port = port * 10 + static_cast<unsigned>(c - '0');
  }
  return port > 65535 ? 0 : static_cast<std::uint16_t>(port);
}

std::vector<std::uint16_t> loopback_database_ports(const std::filesystem::path& profile_folder) {
  std::vector<std::uint16_t> ports;
  std::error_code error;
  std::filesystem::directory_iterator entries(profile_folder / "Default" / "IndexedDB", error);
  if (error) return ports;
  for (const auto& entry : entries) {
    // A link there is none of Chromium's making.
    if (entry.is_symlink(error) || !entry.is_directory(error)) continue;
    if (const auto port = loopback_database_port(entry.path().filename().native())) ports.push_back(port);
  }
  std::sort(ports.begin(), ports.end());
  ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
  return ports;
}

}  // namespace quilmora::platform
