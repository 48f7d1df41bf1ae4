#include "update/apply_update.hpp"

#include <sys/stat.h>

#include <string>
#include <thread>

#include "app/launch_mode.hpp"
#include "app/working_folders.hpp"
#include "context/product.hpp"
#include "platform/file_replace.hpp"
#include "platform/known_folders.hpp"
#include "platform/single_instance.hpp"
#include "platform/spawn.hpp"

namespace quilmora {

void run_apply_update(const ApplyUpdateInputs& inputs) {
  if (!inputs.install_folder || !inputs.executable) return;
  const auto target = *inputs.install_folder / kInstalledExecutableName;
  bool replaced = true;
  if (!platform::same_path(*inputs.executable, target)) {
    replaced = !platform::replace_file_with_retry(*inputs.executable, target, inputs.wait_limit, inputs.sleep);
  }
  if (replaced && inputs.records.read_string(kUninstallKey, "UninstallString")) {
    struct stat info {};
    const std::uint32_t kibibytes = ::stat(target.c_str(), &info) == 0
                                        ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(info.st_size) / 1024)
                                        : 0;
    auto records = inputs.records;
    records.set_value(kUninstallKey, "DisplayVersion", std::string(kVersion));
    records.set_value(kUninstallKey, "EstimatedSize", kibibytes);
  }
  // The rename above never waits on Linux, so the old program may still be running: a copy started now would find
  // its guard held and end as a second start, or miss the usual port and with it the albums of the old origin.
  if (inputs.wait_for_old_copy) inputs.wait_for_old_copy();
  if (inputs.start) inputs.start(target, *inputs.install_folder);
}

void run_apply_update() {
  ApplyUpdateInputs inputs{
      .install_folder = install_dir(),
      .executable = platform::running_executable_path(),
      .records = platform::RecordStore::for_current_user(),
      .start =
          [](const std::filesystem::path& program, const std::filesystem::path& folder) {
            return platform::spawn_detached(program, {}, {.working_folder = folder});
          },
  };
  inputs.wait_for_old_copy = [limit = inputs.wait_limit] {
    platform::SingleInstance::wait_until_free(single_instance_key(), limit);
  };
  run_apply_update(inputs);
}

}  // namespace quilmora
