/*
 * Judges paths by their text and asks the file system only where links matter. is_direct_child
 * builds on the other helpers: both paths must pass is_plain_absolute, then the path is normalized
 * and the two folders are resolved and compared. A folder that cannot be resolved makes the answer
 * false.
 */
#include "platform/path_guards.hpp"

#include <cstdlib>
#include <memory>

namespace quilmora::platform {
namespace {

std::optional<std::string> resolved(const std::filesystem::path& path) {
  const std::unique_ptr<char, decltype(&std::free)> text(::realpath(path.c_str(), nullptr), &std::free);
  if (!text) return std::nullopt;
  return std::string(text.get());
}

}  // namespace

bool is_plain_absolute(const std::filesystem::path& path) {
  if (!path.is_absolute()) return false;
  bool has_name = false;
  // "/" has no components here and is refused; "/a//b/" passes, its trailing slash giving only an
  // empty component.
  for (const auto& component : path.relative_path()) {
    if (component == "." || component == "..") return false;
    if (!component.empty()) has_name = true;
  }
  return has_name;
}

std::string normalize_path_text(const std::filesystem::path& path) {
  std::string out;
  for (const char c : path.native()) {
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out.push_back(c);
  }
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

bool is_direct_child(const std::filesystem::path& path, const std::optional<std::filesystem::path>& parent,
                     std::optional<std::string_view> expected_name) {
  if (path.empty() || !parent || parent->empty()) return false;
  if (!is_plain_absolute(path) || !is_plain_absolute(*parent)) return false;
  // A trailing slash, as in "/a/b/", would leave filename() empty, so it is stripped first.
  const std::filesystem::path plain(normalize_path_text(path));
  const auto name = plain.filename();
  if (name.empty() || plain.parent_path() == plain) return false;
  if (expected_name && name.native() != *expected_name) return false;
  // Only the containing folder is resolved, not the path itself, so a link is judged by where it
  // lies, not by where it points.
  const auto own_folder = resolved(plain.parent_path());
  const auto expected_folder = resolved(*parent);
  return own_folder && expected_folder && *own_folder == *expected_folder;
}

}  // namespace quilmora::platform
