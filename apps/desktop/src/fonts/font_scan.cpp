/*
 * Finds the installed font files and collects their family names. installed_font_families walks
 * the folders in the given order, and scan_font_dir hands each regular file with a font extension
 * to load_font_file, which appends one name per readable face. One set of visited paths is shared
 * by all walks. Files can still be loaded twice, but family_list merges the repeated names at the
 * end, where scan order decides which spelling stays.
 */
#include "fonts/font_scan.hpp"

#include <array>
#include <system_error>

#include "fonts/family_list.hpp"
#include "fonts/font_bytes.hpp"
#include "fonts/sfnt_names.hpp"

namespace quilmora::fonts {
namespace {

namespace fs = std::filesystem;

// Each folder being walked holds a descriptor open. Font folders are shallow; the cap only stops a loop that
// no link shows (a bind mount of a parent) and keeps the walk clear of the descriptor limit.
constexpr std::size_t kMaxFolderDepth = 64;

std::string path_key(const fs::path& path) { return path.lexically_normal().native(); }

}  // namespace

std::vector<fs::path> font_folders(const platform::EnvironmentLookup& environment) {
  std::vector<fs::path> folders{"/usr/share/fonts", "/usr/local/share/fonts"};
  const auto home = platform::non_empty(environment, "HOME");
  const auto data_home = platform::non_empty(environment, "XDG_DATA_HOME");
  if (data_home && fs::path(*data_home).is_absolute()) {
    folders.push_back(fs::path(*data_home) / "fonts");
  } else if (home) {
    folders.push_back(fs::path(*home) / ".local/share/fonts");
  }
  if (home) folders.push_back(fs::path(*home) / ".fonts");
  return folders;
}

// Only the part after the last dot counts: "a.b.TTF" passes, while "a.Ttf", "a." and ".ttf" do
// not.
bool is_font_file_name(std::string_view file_name) {
  const auto dot = file_name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  static constexpr std::array<std::string_view, 8> kExtensions{"ttf", "ttc", "otf", "otc", "TTF", "TTC", "OTF", "OTC"};
  const auto extension = file_name.substr(dot + 1);
  for (const auto known : kExtensions) {
    if (extension == known) return true;
  }
  return false;
}

void load_font_file(const fs::path& file, std::vector<std::string>& names) {
  const auto font = FileFontBytes::open(file);
  if (!font) return;
  // front() needs a non-empty list, which read_font_families gives for each face it returns.
  for (auto& families : read_font_families(*font)) names.push_back(std::move(families.front()));
}

void scan_font_dir(const fs::path& folder, VisitedPaths& visited, std::vector<std::string>& names) {
  std::error_code failure;
  // An explicit stack of open listings takes the place of recursion; the last one is the folder
  // being read.
  std::vector<fs::directory_iterator> walks;
  walks.emplace_back(folder, failure);
  if (failure) return;

  while (!walks.empty()) {
    auto& walk = walks.back();
    if (walk == fs::directory_iterator()) {
      walks.pop_back();
      continue;
    }
    const fs::directory_entry entry = *walk;
    // The walk moves on before the entry is handled, because pushing a subfolder may reallocate
    // walks and leave the reference dangling. The parent then resumes at its next entry.
    walk.increment(failure);
    if (failure) walks.back() = fs::directory_iterator();  // an unreadable rest of the listing ends this folder

    fs::path path = entry.path();
    std::error_code entry_failure;
    const auto own = entry.symlink_status(entry_failure);
    if (entry_failure) continue;
    fs::file_type kind = own.type();
    if (kind == fs::file_type::symlink) {
      const auto target = fs::status(path, entry_failure);
      if (entry_failure) continue;
      auto canonical = fs::canonical(path, entry_failure);
      if (entry_failure) continue;
      // With a link /f/a/up to /f, the first visit records /f and walks it again; /f/a/up then
      // resolves to /f once more and is skipped.
      if (!visited.insert(path_key(canonical)).second) continue;
      path = std::move(canonical);
      kind = target.type();
    } else if (!visited.empty()) {
      // Only once a link was met can a path come round again; before that nothing needs recording.
      if (!visited.insert(path_key(path)).second) continue;
    }

    if (kind == fs::file_type::directory) {
      if (walks.size() >= kMaxFolderDepth) continue;
      fs::directory_iterator inner(path, entry_failure);
      if (!entry_failure) walks.push_back(std::move(inner));
    } else if (kind == fs::file_type::regular && is_font_file_name(path.filename().native())) {
      load_font_file(path, names);
    }
  }
}

std::vector<std::string> installed_font_families(const std::vector<fs::path>& folders) {
  VisitedPaths visited;
  std::vector<std::string> names;
  for (const auto& folder : folders) scan_font_dir(folder, visited, names);
  return family_list(names);
}

}  // namespace quilmora::fonts
