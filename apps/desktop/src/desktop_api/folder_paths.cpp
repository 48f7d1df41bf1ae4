/*
 * Handles path text by two sets of rules. Paths below a folder are read strictly:
 * split_relative_path refuses the whole path at its first bad segment. Whole folder paths are read
 * leniently: named_components skips empty and "." pieces, and comparing and naming folders build
 * on that. join_folder_path puts a folder and its segments back into one path and does not check
 * the segments again.
 */
#include "desktop_api/folder_paths.hpp"

#include <algorithm>
#include <array>

#include "platform/path_guards.hpp"

namespace quilmora::desktop_api {
namespace {

// Counted in bytes, not characters: 128 letters of two bytes each make 256 and are too long.
constexpr std::size_t kLongestSegment = 255;

bool is_control_or_reserved(std::string_view segment, std::size_t at) {
  const auto byte = static_cast<unsigned char>(segment[at]);
  if (byte < 0x20 || byte == 0x7F) return true;
  // U+0080..U+009F are C2 80..C2 9F in UTF-8.
  if (byte == 0xC2 && at + 1 < segment.size()) {
    const auto next = static_cast<unsigned char>(segment[at + 1]);
    if (next >= 0x80 && next <= 0x9F) return true;
  }
  // Looking at single bytes is enough: in UTF-8 the bytes of a longer character are all 0x80 or
  // above and cannot equal one of these.
  return std::string_view(R"(\:*?"<>|)").find(static_cast<char>(byte)) != std::string_view::npos;
}

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_device_name(std::string_view segment) {
  // "nul.tar.gz" has the stem "nul" and is refused, while "console" passes. Without a "." the
  // whole segment is the stem.
  const auto stem = segment.substr(0, segment.find('.'));
  std::string upper(stem);
  std::transform(upper.begin(), upper.end(), upper.begin(), ascii_upper);
  static constexpr std::array<std::string_view, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
  if (std::find(kDevices.begin(), kDevices.end(), upper) != kDevices.end()) return true;
  // Exactly four characters: "com1.txt" is refused, "COM10" is not.
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '0' &&
         upper[3] <= '9';
}

bool is_good_segment(std::string_view segment) {
  if (segment.empty() || segment.size() > kLongestSegment) return false;
  // This also refuses "." and "..", so a relative path cannot climb out of its folder.
  if (segment.back() == ' ' || segment.back() == '.') return false;
  for (std::size_t i = 0; i < segment.size(); ++i) {
    if (is_control_or_reserved(segment, i)) return false;
  }
  return !is_device_name(segment);
}

// The components that name something: empty and "." components are dropped.
std::vector<std::string_view> named_components(std::string_view path) {
  // The pieces are views into the path and must not outlive it. "/a//b/./" gives "a" and "b"; ".."
  // is kept as a component and not resolved.
  std::vector<std::string_view> components;
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto slash = path.find('/', start);
    const auto piece = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (!piece.empty() && piece != ".") components.push_back(piece);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return components;
}

}  // namespace

std::optional<std::vector<std::string>> split_relative_path(std::string_view relative) {
  std::vector<std::string> segments;
  // The empty path means the folder itself; the loop would take it for one empty segment and
  // refuse it.
  if (relative.empty()) return segments;
  std::size_t start = 0;
  for (;;) {
    const auto slash = relative.find('/', start);
    const auto segment =
        relative.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // Query values reach here decoded and cleaned to UTF-8; the check keeps that promise for other callers.
    if (!is_good_segment(segment) || !is_valid_utf8(segment)) return std::nullopt;
    segments.emplace_back(segment);
    if (slash == std::string_view::npos) return segments;
    start = slash + 1;
  }
}

bool same_folder_path(std::string_view a, std::string_view b) {
  // "/x" and "x" differ: one is absolute.
  if (a.starts_with('/') != b.starts_with('/')) return false;
  return named_components(a) == named_components(b);
}

std::string folder_name_text(std::string_view path) {
  const auto components = named_components(path);
  // Besides "/", this covers an empty path and ".", which are given back as they are.
  if (components.empty()) return std::string(path);
  return std::string(components.back());
}

std::string join_folder_path(std::string_view folder, const std::vector<std::string>& segments) {
  std::string joined = platform::normalize_path_text(std::filesystem::path(folder));
  for (const auto& segment : segments) {
    // The root already ends in "/", so "/" and "a" give "/a" and not "//a".
    if (!joined.ends_with('/')) joined.push_back('/');
    joined += segment;
  }
  return joined;
}

}  // namespace quilmora::desktop_api
