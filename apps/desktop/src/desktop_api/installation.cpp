#include "desktop_api/installation.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <set>

#include "app/shell_log.hpp"
#include "common/digest.hpp"
#include "common/file_io.hpp"
#include "common/unique_fd.hpp"
#include "context/product.hpp"
#include "desktop_api/install_routes.hpp"
#include "platform/desktop_entry.hpp"
#include "platform/file_replace.hpp"
#include "platform/known_folders.hpp"
#include "platform/path_guards.hpp"
#include "platform/process_stop.hpp"
#include "platform/record_store.hpp"
#include "platform/shortcut_folders.hpp"
#include "platform/single_instance.hpp"
#include "platform/spawn.hpp"

namespace quilmora::desktop_api {
namespace {

namespace fs = std::filesystem;

struct IconSize {
  std::string_view size;
  std::string_view extension;
};
// The sizes the build renders, and the drawing itself.
constexpr std::array<IconSize, 9> kInstalledIconSizes = {{{"16x16", "png"},
                                                          {"24x24", "png"},
                                                          {"32x32", "png"},
                                                          {"48x48", "png"},
                                                          {"64x64", "png"},
                                                          {"128x128", "png"},
                                                          {"256x256", "png"},
                                                          {"512x512", "png"},
                                                          {"scalable", "svg"}}};

// Shared folders (the menu's, the icon theme's) are made readable to all, as desktops expect them.
constexpr mode_t kSharedFolderMode = 0755;

std::string entry_file_name(std::string_view identifier) { return std::string(identifier) + ".desktop"; }

platform::RecordStore setup_record_store(const InstallInfo& install) {
  return platform::RecordStore(install.roaming_dir.empty() ? fs::path() : install.roaming_dir / "registry.json");
}

// The lock a removal of the install folder holds from its scheduling to its last pass: a file in the user's
// private runtime folder (the single-instance guard's), named after the install folder.
std::string removal_lock_key(const fs::path& install_dir) {
  return "removal-" + to_hex(sha256(install_dir.native())).substr(0, 32);
}

// The removal lock, taken; an empty handle when it cannot be had (no private folder, or a removal of an earlier
// uninstallation still holds it), and the removal then runs without it.
UniqueFd take_removal_lock(const fs::path& install_dir, const platform::EnvironmentLookup& environment) {
  const auto folder = platform::SingleInstance::runtime_folder(environment);
  if (!folder) return {};
  const auto path = *folder / (removal_lock_key(install_dir) + ".lock");
  UniqueFd lock(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) return {};
  return lock;
}

bool exists_at_all(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// The folders that `folder` needs created, outermost first.
void add_missing_folders(const fs::path& folder, std::vector<fs::path>& created) {
  std::vector<fs::path> missing;
  for (fs::path at = folder; !at.empty() && at != at.parent_path() && !exists_at_all(at); at = at.parent_path()) {
    missing.push_back(at);
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (std::find(created.begin(), created.end(), *it) == created.end()) created.push_back(*it);
  }
}

std::uint32_t size_in_kibibytes(const fs::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return 0;
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(info.st_size) / 1024);
}

// The uninstall record, in the order a reader of the registry would see it written.
bool write_uninstall_record(platform::RecordStore& store, const InstallLayout& layout, std::uint32_t kibibytes) {
  const std::string program = layout.program.native();
  const std::array<std::pair<std::string_view, platform::RecordValue>, 10> values = {{
      {"DisplayName", std::string("Quilmora")},
      {"DisplayVersion", std::string(kVersion)},
      {"Publisher", std::string("Delmaris")},
      {"DisplayIcon", program + ",0"},
      {"InstallLocation", layout.install_dir.native()},
      {"UninstallString", "\"" + program + "\" --uninstall"},
      {"URLInfoAbout", std::string(kSiteOrigin)},
      {"NoModify", std::uint32_t{1}},
      {"NoRepair", std::uint32_t{1}},
      {"EstimatedSize", kibibytes},
  }};
  for (const auto& [name, value] : values) {
    if (!store.set_value(kUninstallKey, name, value)) return false;
  }
  return true;
}

void write_entry(const InstallInfo& install, const fs::path& entry, const std::string& text) {
  create_folders(entry.parent_path(), kSharedFolderMode);
  // Executable, as desktops ask of a launcher placed on the desktop before they trust it.
  if (!write_file_atomically(entry, text, 0755).ok()) {
    append_shell_log(install.data_dir, "không tạo được lối tắt " + entry.native());
  }
}

}  // namespace

std::vector<fs::path> InstallLayout::files() const {
  std::vector<fs::path> all = {program, manifest};
  if (menu_entry) all.push_back(*menu_entry);
  if (desktop_entry) all.push_back(*desktop_entry);
  for (const auto& icon : icons) all.push_back(icon.file);
  return all;
}

InstallLayout install_layout(const InstallInfo& install, const platform::EnvironmentLookup& environment) {
  InstallLayout layout;
  layout.install_dir = install.install_dir;
  layout.program = install.install_dir / kInstalledExecutableName;
  layout.manifest = install.install_dir / kInstallManifestName;
  const auto folders = platform::shortcut_folders(environment);
  const auto entry_name = entry_file_name(install.identifier);
  if (folders.applications) layout.menu_entry = *folders.applications / entry_name;
  if (folders.desktop) layout.desktop_entry = *folders.desktop / entry_name;
  if (const auto local = platform::known_folder(platform::KnownFolder::LocalAppData, environment)) {
    const auto theme = *local / "icons" / "hicolor";
    for (const auto& [size, extension] : kInstalledIconSizes) {
      layout.icons.push_back({std::string(size), std::string(extension),
                              theme / size / "apps" / (install.identifier + "." + std::string(extension))});
    }
  }
  return layout;
}

std::string desktop_entry_text(const fs::path& program, const fs::path& working_folder, std::string_view identifier) {
  const std::string_view uninstall_argument = "--uninstall";
  const std::string icon = platform::desktop_entry_string(identifier);
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Version=1.4\n"
         "Name=Quilmora\n"
         "GenericName=Photo album designer\n"
         "GenericName[vi]=Thiết kế album ảnh\n"
         "Comment=Design printed photo albums\n"
         "Comment[vi]=Thiết kế album ảnh in\n"
         "Exec=" +
         platform::desktop_entry_exec(program.native()) + "\n" +
         "Path=" + platform::desktop_entry_string(working_folder.native()) + "\n" + "Icon=" + icon + "\n" +
         "Terminal=false\n"
         "Categories=Graphics;Photography;\n"
         "StartupWMClass=" +
         icon + "\n" +
         "Actions=uninstall;\n"
         "\n"
         "[Desktop Action uninstall]\n"
         "Name=Uninstall Quilmora\n"
         "Name[vi]=Gỡ Quilmora\n"
         "Exec=" +
         platform::desktop_entry_exec(program.native(), std::span(&uninstall_argument, 1)) + "\n";
}

std::optional<std::string> install_app(const InstallInfo& install, DesktopShortcut shortcut,
                                       const SetupSystem& system) {
  if (install.mode != LaunchMode::Install || install.install_dir.empty()) return "mode";
  // On Linux the program's file could be replaced under a running copy, and the copy started afterwards would end
  // at once as a second start: the installation waits until the application is closed.
  if (system.application_running && system.application_running()) return "busy";
  if (!system.running_executable) return "disk";
  if (!platform::SingleInstance::wait_until_free(removal_lock_key(install.install_dir), system.removal_wait,
                                                 system.environment, system.sleep)) {
    return "busy";
  }
  const auto layout = install_layout(install, system.environment);
  const auto old = find_existing_install(install, system.environment);

  // The manifest lists everything before anything is written, so an installation cut short stays removable.
  InstallManifest planned;
  std::vector<fs::path> written = {layout.program, layout.manifest};
  if (layout.menu_entry) written.push_back(*layout.menu_entry);
  if (shortcut == DesktopShortcut::Yes && layout.desktop_entry) written.push_back(*layout.desktop_entry);
  std::vector<std::pair<const IconPlace*, std::string_view>> icons;
  for (const auto& place : layout.icons) {
    for (const auto& icon : system.icons) {
      if (icon.size == place.size && icon.extension == place.extension) icons.emplace_back(&place, icon.bytes);
    }
  }
  for (const auto& [place, bytes] : icons) written.push_back(place->file);
  for (const auto& file : written) add_missing_folders(file.parent_path(), planned.folders);
  planned.files = written;
  auto manifest = read_install_manifest(layout.manifest);
  manifest = manifest ? merge_install_manifests(std::move(*manifest), planned) : planned;

  if (!create_folders(layout.install_dir, kSharedFolderMode)) return "disk";
  if (!write_install_manifest(layout.manifest, *manifest).ok()) return "disk";

  if (!platform::same_path(*system.running_executable, layout.program)) {
    if (auto failed = platform::replace_file_with_retry(*system.running_executable, layout.program,
                                                        std::chrono::milliseconds(0))) {
      return failed;
    }
  }
  ::chmod(layout.program.c_str(), 0755);

  const auto entry = desktop_entry_text(layout.program, layout.install_dir, install.identifier);
  if (layout.menu_entry) write_entry(install, *layout.menu_entry, entry);
  if (layout.desktop_entry) {
    if (shortcut == DesktopShortcut::Yes) {
      write_entry(install, *layout.desktop_entry, entry);
    } else {
      ::unlink(layout.desktop_entry->c_str());
    }
  }
  // An icon that cannot be written leaves the menu with a generic one; nothing else depends on it.
  for (const auto& [place, bytes] : icons) {
    create_folders(place->file.parent_path(), kSharedFolderMode);
    (void)write_file_atomically(place->file, bytes, 0644);
  }

  auto store = setup_record_store(install);
  store.delete_key(kUninstallKey);
  if (!write_uninstall_record(store, layout, size_in_kibibytes(layout.program))) return "registry";

  if (old) {
    store.delete_key(kMakerRegistryKey);
    remove_old_install(*old);
  }
  return std::nullopt;
}

void remove_old_install(const fs::path& folder) {
  ::unlink((folder / "quilmora.exe").c_str());
  ::unlink((folder / "uninstall.exe").c_str());
  ::rmdir(folder.c_str());
}

void launch_installed_copy(const fs::path& install_dir) {
  (void)platform::spawn_detached(install_dir / kInstalledExecutableName, {}, {.working_folder = install_dir});
}

platform::RemovalPlan removal_plan(const InstallLayout& layout, const InstallManifest& manifest,
                                   std::vector<fs::path> data_folders, const std::optional<fs::path>& profile) {
  std::set<std::string> own_files;
  std::set<std::string> own_folders;
  // Folders above the profile (and the profile itself) are never the installer's, whatever a manifest says.
  std::set<std::string> shared;
  shared.insert("/");
  if (profile) {
    for (fs::path at(platform::normalize_path_text(*profile)); !at.empty(); at = at.parent_path()) {
      shared.insert(at.native());
      if (at == at.parent_path()) break;
    }
  }
  for (const auto& file : layout.files()) {
    const fs::path plain(platform::normalize_path_text(file));
    own_files.insert(plain.native());
    for (fs::path at = plain.parent_path(); !at.empty() && at != at.parent_path(); at = at.parent_path()) {
      if (!shared.contains(at.native())) own_folders.insert(at.native());
    }
  }

  platform::RemovalPlan plan;
  for (const auto& file : manifest.files) {
    if (platform::is_plain_absolute(file) && own_files.contains(platform::normalize_path_text(file))) {
      plan.files.push_back(file);
    }
  }
  plan.trees = std::move(data_folders);
  for (const auto& folder : manifest.folders) {
    if (platform::is_plain_absolute(folder) && own_folders.contains(platform::normalize_path_text(folder))) {
      plan.empty_folders.push_back(folder);
    }
  }
  // The program and the manifest are the installer's even where the manifest could not name them faithfully (a
  // path that is not UTF-8 is written with replacement characters).
  for (const auto& own : {layout.program, layout.manifest}) {
    if (std::find(plan.files.begin(), plan.files.end(), own) == plan.files.end()) plan.files.push_back(own);
  }
  if (std::find(plan.empty_folders.begin(), plan.empty_folders.end(), layout.install_dir) == plan.empty_folders.end()) {
    plan.empty_folders.push_back(layout.install_dir);
  }
  return plan;
}

Status uninstall_app(const InstallInfo& install, RemoveData remove_data, const SetupSystem& system) {
  if (install.mode != LaunchMode::Uninstall) return make_error("mode");
  const auto local = platform::known_folder(platform::KnownFolder::LocalAppData, system.environment);
  const auto programs = local ? std::optional<fs::path>(*local / "Programs") : std::nullopt;
  if (!platform::is_direct_child(install.install_dir, programs, "Quilmora")) return make_error("path");

  const auto layout = install_layout(install, system.environment);
  // Without a manifest (an installation cut short before it, or made by hand) only the installer's own names go.
  auto manifest = read_install_manifest(layout.manifest);
  if (!manifest) manifest = InstallManifest{layout.files(), {layout.install_dir}};

  std::vector<fs::path> data_folders;
  if (remove_data == RemoveData::Yes) {
    if (platform::is_direct_child(install.data_dir, local, install.identifier)) {
      data_folders.push_back(install.data_dir);
    }
    const auto roaming = platform::known_folder(platform::KnownFolder::RoamingAppData, system.environment);
    if (!install.roaming_dir.empty() && platform::is_direct_child(install.roaming_dir, roaming, install.identifier)) {
      data_folders.push_back(install.roaming_dir);
    }
  }
  const auto plan = removal_plan(layout, *manifest, std::move(data_folders),
                                 platform::known_folder(platform::KnownFolder::Profile, system.environment));

  // The removal is started before the menu, the desktop and the record forget the program, so a removal that
  // cannot start leaves the installation whole; its first pass comes seconds after these. Other copies are
  // stopped before it, as stopping one may take longer than that pause.
  platform::stop_processes_running_from(install.install_dir, system.own_pid, system.stop_grace);
  const auto lock = take_removal_lock(install.install_dir, system.environment);
  if (auto scheduled = system.schedule_removal(plan, {.held_lock = lock.get()}); !scheduled.ok()) return scheduled;
  if (layout.menu_entry) ::unlink(layout.menu_entry->c_str());
  if (layout.desktop_entry) ::unlink(layout.desktop_entry->c_str());
  setup_record_store(install).delete_key(kUninstallKey);
  return ok_status();
}

}  // namespace quilmora::desktop_api
