// Runs the uninstaller's removal of one folder tree in this process, for bench/uninstall/run:
//   removal_probe <folder>   one pass of the removal the uninstaller schedules; exits 1 when something stayed
#include <filesystem>
#include <iostream>

#include "platform/folder_removal.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: removal_probe <folder>\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const quilmora::platform::RemovalPlan plan{.trees = {folder}};
  if (!quilmora::platform::remove_planned_now(plan).ok()) return 2;
  return std::filesystem::exists(folder) ? 1 : 0;
}
