/*
 * Runs the update step against a temporary install folder, a downloaded program and a file-backed
 * record store. Each test arranges the files and records, calls run_apply_update once, then checks
 * the installed program, the uninstall entry or the recorded starts. Between them they fix the
 * order of replacing, waiting and starting, and which of these still happen when the copy fails,
 * isn't needed or has no target. Starting is replaced by a callback, so no program is launched.
 */
#include "update/apply_update.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "context/product.hpp"
#include "temp_folder.hpp"

namespace quilmora {
namespace {

using testing_support::read_text;
using testing_support::TempFolder;
using testing_support::write_text;

struct UpdateStarted {
  std::filesystem::path program;
  std::filesystem::path folder;
};

// `temp` must stay the first member: the paths and the store after it are initialized from it, and
// it is destroyed last.
struct Fixture {
  TempFolder temp;
  std::filesystem::path install = temp / "Programs/Quilmora";
  std::filesystem::path download = temp / "updates/Quilmora-Setup-1.4.0";
  platform::RecordStore records{temp / "roaming/registry.json"};
  std::vector<UpdateStarted> started;

  // The start callback captures the fixture itself, so the inputs must not outlive it. The sleep
  // returns at once, so retries cost the test no time.
  ApplyUpdateInputs inputs() {
    return ApplyUpdateInputs{
        .install_folder = install,
        .executable = download,
        .records = records,
        .start =
            [this](const std::filesystem::path& program, const std::filesystem::path& folder) {
              started.push_back({program, folder});
              return true;
            },
        .wait_limit = std::chrono::milliseconds(1000),
        .sleep = [](std::chrono::milliseconds) {},
    };
  }
};

TEST(ApplyUpdate, ReplacesRefreshesAndStartsTheInstalledCopy) {
  Fixture f;
  write_text(f.install / "quilmora", "old");
  // 2048 bytes make the expected "EstimatedSize" 2, since the entry counts in units of 1024 bytes.
  write_text(f.download, std::string(2048, 'n'));
  // The uninstall entry has to exist beforehand for its version and size to be refreshed; the test
  // without one expects no record file.
  ASSERT_TRUE(f.records.set_value(kUninstallKey, "UninstallString", std::string("/x/quilmora --uninstall")));
  ASSERT_TRUE(f.records.set_value(kUninstallKey, "DisplayVersion", std::string("1.2.0")));

  run_apply_update(f.inputs());
  EXPECT_EQ(read_text(f.install / "quilmora"), std::string(2048, 'n'));
  EXPECT_EQ(f.records.read_string(kUninstallKey, "DisplayVersion"), std::string(kVersion));
  const auto stored = nlohmann::json::parse(read_text(f.records.file()));
  EXPECT_EQ(stored[std::string(kUninstallKey)]["EstimatedSize"], 2);
  ASSERT_EQ(f.started.size(), 1u);
  EXPECT_EQ(f.started[0].program, f.install / "quilmora");
  EXPECT_EQ(f.started[0].folder, f.install);
}

// The rename never waits on Linux: the installed copy is started only once the old program has let go of its guard.
TEST(ApplyUpdate, StartsTheInstalledCopyAfterTheOldOneEnded) {
  Fixture f;
  write_text(f.install / "quilmora", "old");
  write_text(f.download, "new");
  std::vector<std::string> steps;
  auto inputs = f.inputs();
  // Reading the program inside the wait shows the order: "wait:new" means the replacement was
  // already in place when the wait began.
  inputs.wait_for_old_copy = [&] { steps.push_back("wait:" + read_text(f.install / "quilmora")); };
  inputs.start = [&](const std::filesystem::path&, const std::filesystem::path&) {
    steps.push_back("start");
    return true;
  };
  run_apply_update(inputs);
  EXPECT_EQ(steps, (std::vector<std::string>{"wait:new", "start"}));
}

TEST(ApplyUpdate, WithoutUninstallEntryNothingIsCreated) {
  Fixture f;
  write_text(f.install / "quilmora", "old");
  write_text(f.download, std::string(1023, 'n'));
  run_apply_update(f.inputs());
  EXPECT_EQ(read_text(f.install / "quilmora"), std::string(1023, 'n'));
  // Nothing was set in the store, so its file appears only if the update writes an entry of its
  // own.
  EXPECT_FALSE(std::filesystem::exists(f.records.file()));
  EXPECT_EQ(f.started.size(), 1u);
}

TEST(ApplyUpdate, FailedReplacementStillStartsTheOldCopy) {
  Fixture f;
  write_text(f.download, "new");
  // A folder with something in it stands where the program should go, so renaming a file onto it
  // fails, whatever the user's permissions.
  ASSERT_TRUE(create_folders(f.install / "quilmora/locked"));  // cannot be replaced by a file
  ASSERT_TRUE(f.records.set_value(kUninstallKey, "UninstallString", std::string("/x")));
  ASSERT_TRUE(f.records.set_value(kUninstallKey, "DisplayVersion", std::string("1.2.0")));

  run_apply_update(f.inputs());
  // The old version must stay on record after a failed copy, and the half-way "quilmora.new" must
  // not be left behind.
  EXPECT_EQ(f.records.read_string(kUninstallKey, "DisplayVersion"), "1.2.0");
  EXPECT_FALSE(std::filesystem::exists(f.install / "quilmora.new"));
  EXPECT_EQ(f.started.size(), 1u);
}

TEST(ApplyUpdate, InstalledCopyItselfSkipsTheCopy) {
  Fixture f;
  write_text(f.install / "quilmora", "installed");
  ASSERT_TRUE(f.records.set_value(kUninstallKey, "UninstallString", std::string("/x")));
  auto inputs = f.inputs();
  // The running program is the installed one, so source and target are the same path; the entry is
  // still refreshed and the program started.
  inputs.executable = f.install / "quilmora";
  run_apply_update(inputs);
  EXPECT_EQ(read_text(f.install / "quilmora"), "installed");
  EXPECT_EQ(f.records.read_string(kUninstallKey, "DisplayVersion"), std::string(kVersion));
  EXPECT_EQ(f.started.size(), 1u);
}

TEST(ApplyUpdate, NoInstallFolderDoesNothing) {
  Fixture f;
  auto inputs = f.inputs();
  // Without an install folder there is no installed copy to start, unlike after a failed
  // replacement.
  inputs.install_folder.reset();
  run_apply_update(inputs);
  EXPECT_TRUE(f.started.empty());
}

}  // namespace
}  // namespace quilmora
