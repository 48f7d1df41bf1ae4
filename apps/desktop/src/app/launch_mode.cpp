/*
 * Works out what this start is to do from the install folder, the executable's location and the
 * switches. The results of `install_dir` and `runs_from_install_folder` feed `choose_launch_mode`,
 * which itself looks at nothing on disk.
 */
#include "app/launch_mode.hpp"

#include <algorithm>

#include "platform/known_folders.hpp"

namespace quilmora {

std::optional<std::filesystem::path> install_dir(const platform::EnvironmentLookup& environment) {
  auto local = platform::known_folder_path("LOCALAPPDATA", environment);
  if (!local) return std::nullopt;
  return *local / "Programs" / "Quilmora";
}

bool runs_from_install_folder(const std::optional<std::filesystem::path>& install_folder,
                              const std::optional<std::filesystem::path>& executable) {
  // An unknown executable path counts as outside the folder, so with a known install folder and no
  // switch the mode becomes Install.
  if (!install_folder || !executable || !executable->has_parent_path()) return false;
  return platform::same_path(executable->parent_path(), *install_folder);
}

LaunchMode choose_launch_mode(const std::optional<std::filesystem::path>& install_folder,
                              std::span<const std::string> arguments, bool in_install_folder) {
  if (!install_folder) return LaunchMode::Run;
  const auto given = [&](std::string_view flag) {
    return std::any_of(arguments.begin(), arguments.end(),
                       [&](const std::string& argument) { return argument == flag; });
  };
  if (given("--apply-update")) return LaunchMode::ApplyUpdate;
  if (given("--uninstall")) return LaunchMode::Uninstall;
  // Tested before the location, so a copy outside the install folder can run as the application.
  if (given("--portable")) return LaunchMode::Run;
  return in_install_folder ? LaunchMode::Run : LaunchMode::Install;
}

}  // namespace quilmora
