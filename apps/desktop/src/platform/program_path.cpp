/*
 * Tries the folders of PATH in order and returns the first executable match, or else what
 * system_tool_path gives.
 */
#include "platform/program_path.hpp"

#include "platform/spawn.hpp"

namespace quilmora::platform {

std::filesystem::path find_program(std::string_view name, const EnvironmentLookup& environment) {
  const auto search = non_empty(environment, "PATH");
  std::string_view rest = search ? std::string_view(*search) : std::string_view();
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const auto folder = rest.substr(0, colon);
    // The last entry has no colon after it; the rest then becomes empty, which ends the loop.
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (!folder.starts_with('/')) continue;
    auto candidate = std::filesystem::path(folder) / name;
    if (is_executable_file(candidate)) return candidate;
  }
  return system_tool_path(name);
}

}  // namespace quilmora::platform
